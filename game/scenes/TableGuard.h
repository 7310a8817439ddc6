#pragma once
#include "engine/core/Component.h"

// Sits after MapInfo on its object: when the level table could not be read, it holds
// every save before the player data wakes, so a broken table never touches the save file.
class TableGuard : public eng::Component {
 public:
  void Awake() override;
};
