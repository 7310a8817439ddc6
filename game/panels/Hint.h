#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIText.h"
#include "game/rules/Solver.h"

class Tile;

// The Hint control, beside Restart. A tap asks the solver for the next move of a line
// that clears the board as it stands, and shows it until the next touch: the hand card
// glows and its tile blinks in the card's colour, as the first levels' demonstration
// does. With no clearing line left, one line of text says so and points at Restart.
// Unusable while a move resolves, while the clear panel shows and during the boot fade.
class Hint : public eng::Component {
 public:
  static constexpr const char* NoClearText = "No way to clear from here. Restart \u2197";

  eng::Ref<eng::UIText> Message;         // set by the scene
  eng::Ref<eng::GameObject> MessageBox;  // set by the scene: what shows and hides with the line

  void Start() override;
  void Update() override;

  // Bound to the control.
  void ShowHint();
  void HideHint();
  bool Usable() const;

  // The move shown, if any; the no-clear line shows when `NoClearShown()`.
  const std::optional<Solver::Move>& Shown() const { return shown; }
  bool NoClearShown() const;
  // {"usable": bool, "move": {"hand", "number", "cell": [x, y]} or null, "message": text or ""}
  eng::Json::Value DumpValue() const;

 private:
  eng::Ref<eng::Button> button;
  std::optional<Solver::Move> shown;
  eng::Ref<Tile> tile;
  bool tutorialBlinked = false;  // the demonstration was blinking the hinted tile
  eng::Ref<eng::GameObject> glow;
  long shownFrame = -1;
};
