#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/platform/Json.h"
#include "engine/render/TextMesh.h"

class StageManager;

// The rule in words, once: on level 3, whose first move is a trap, one line between the
// board and the hand until the first placement. Seen through once, it is kept in the
// settings file and never shows again.
class RuleLine : public eng::Component {
 public:
  static constexpr const char* Text = "A card grows by one for each equal neighbour it takes in";
  // As shown: in two lines, to fit between board and hand on a narrow phone.
  static std::string Shown();
  static constexpr int Level = 3;
  static constexpr float CharacterSize = 0.3f;  // world units
  // The box the two lines stand in, world units; it is centred between board and hand.
  static constexpr eng::Vec2 Box{6.4f, 0.8f};
  // On a screen held sideways the line stands over the hand, beside the board: its box
  // there (the two lines' own width) and the gap under it, world units.
  static constexpr eng::Vec2 SidewaysBox{4.6f, 0.8f};
  static constexpr float SidewaysGap = 0.2f;

  eng::Ref<::StageManager> Stage;  // handed over when the scene is built

  eng::Ref<eng::TextMesh> Label;  // set by the scene

  void Awake() override;
  void Update() override;

  bool Showing() const;
  // The box on screen (pixels, origin bottom left) while it shows.
  std::optional<eng::Rect> ScreenBox() const;
  // {"shown": bool, "seen": bool, "text": the line or ""}
  eng::Json::Value DumpValue() const;

 private:
  bool seen = false;
  bool sideways_ = false;  // the stage lays its hand out beside the board
};
