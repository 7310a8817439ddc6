#pragma once
#include <optional>
#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/UIElement.h"

namespace eng {

class Runtime;
class GameObject;
class Button;

// The UI's layout and pointer entry points. The input system calls PointerDown and
// PointerUp in the frame's input phase; positions are screen pixels, origin bottom left.
class UI {
 public:
  // Every active object under every enabled root canvas, laid out, back to front.
  static std::vector<UIElement> Layout(Runtime& rt);

  // The topmost raycast target under the point, or null.
  static GameObject* Raycast(Vec2 screenPx, Runtime& rt);
  static GameObject* Raycast(Vec2 screenPx);

  // True when a raycast target is under the pointer: the UI takes the press and the
  // world must not pick. Remembers the button the press landed on.
  static bool PointerDown(Vec2 screenPx, Runtime& rt);
  static bool PointerDown(Vec2 screenPx);
  // Fires the pressed button's onClick if the release is over it and it can still fire.
  static void PointerUp(Vec2 screenPx, Runtime& rt);
  static void PointerUp(Vec2 screenPx);
  // The press was taken away: its button fires nothing.
  static void PointerCancel();
  // The button a press is holding, if any.
  static Button* PressedButton();

  // Screen-pixel centre of a UI object's rectangle, when it is active under an enabled
  // canvas.
  static std::optional<Vec2> ScreenCenterOf(const GameObject& obj);
  // The screen-pixel bounding box of a UI object's rectangle.
  static std::optional<Rect> ScreenRectOf(const GameObject& obj);
};

}  // namespace eng
