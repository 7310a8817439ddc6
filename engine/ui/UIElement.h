#pragma once
#include "engine/core/Types.h"
#include "engine/ui/Affine2D.h"

namespace eng {

class GameObject;
class Canvas;
class RectTransform;

// One laid-out UI object of a frame: where its rectangle lands on the screen and what
// its enclosing groups say. Produced in drawing order (back to front).
struct UIElement {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;
  RectTransform* rectTransform = nullptr;  // null: a zero-size point
  Affine2D toScreen;     // the element's own space (origin at the pivot, base px) to screen px
  Rect localRect;        // the rectangle in its own space
  float groupAlpha = 1;  // product of the enclosing groups' alphas
  bool blocksRaycasts = true;
  bool interactable = true;

  Vec2 ScreenCenter() const {
    return toScreen.Apply({localRect.x + localRect.width * 0.5f, localRect.y + localRect.height * 0.5f});
  }
  bool Contains(Vec2 screen) const {
    if (toScreen.Determinant() == 0) return false;
    Vec2 p = toScreen.Inverse().Apply(screen);
    return p.x >= localRect.x && p.x <= localRect.x + localRect.width && p.y >= localRect.y &&
           p.y <= localRect.y + localRect.height;
  }
};

}  // namespace eng
