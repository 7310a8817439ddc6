#pragma once
#include "engine/core/Component.h"
#include "game/player/GameSkinType.h"

// Publishes the scene's skin type for the whole game.
class GameType : public eng::Component {
 public:
  ::GameSkinType Gametype = ::GameSkinType::TypeA;  // set by the scene
  // The running game's skin type; TypeA until a GameType is enabled, then the value
  // of the one enabled last.
  static ::GameSkinType GameSkinType;

  void OnEnable() override;
};
