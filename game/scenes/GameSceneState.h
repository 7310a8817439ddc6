#pragma once
#include <optional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Types.h"
#include "engine/platform/Json.h"

// What tools read from the running game scene: the headless dump's game keys and the
// screen points of a drag. Every read goes through the scene objects by name.
class GameSceneState {
 public:
  // The component T on the scene object named `name`, or null (also with no runtime).
  template <class T>
  static T* On(const char* name) {
    return eng::Runtime::Exists() ? eng::RT().FindComponent<T>(name) : nullptr;
  }

  struct PanelState {
    bool active = false;    // the clear panel shows
    bool canInput = false;  // and waits for the tap that leads on
    std::string praise;
  };
  static PanelState ClearPanelState();

  // "level", "cols", "rows", "board" (rows from the top: card number, 0 free, -1 hole),
  // "hand" (deal order), "cards", "isCardMoving", "restart" {usable, pulsing, scale},
  // "clearPanel" {active, canInput, praise}, "tutorial" {handVisible}. Without a stage
  // (boot, rebuilding, no level table) the board keys are 0 and empty.
  static void ExtendDump(eng::Json::Value& dump);

  // Where the pointer goes down on hand card `handIndex`, and where it must be released
  // for the card's centre to land on cell (x, y): the card is held Card::HoldOffset
  // pixels above the pointer (HoldOffsetRecord in record mode). Screen pixels, origin
  // bottom left. Empty without such a card or cell.
  static std::optional<std::pair<eng::Vec2, eng::Vec2>> DragPoints(int handIndex, int x, int y);
};
