/*
 * Derives the canvas size from the screen and keeps it in a RectTransform, which Awake adds when
 * the object has none.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
  Refresh();
}

float Canvas::scaleFactor() const {
  const Runtime& rt = gameObject().runtime();
  // A 1080 × 1920 screen with reference height 1280 gives 1.5, so size() is 720 × 1280.
  return reference_.y > 0 ? float(rt.ScreenHeight()) / reference_.y : 1.0f;
}

Vec2 Canvas::size() const {
  const Runtime& rt = gameObject().runtime();
  const float s = scaleFactor();
  return {float(rt.ScreenWidth()) / s, float(rt.ScreenHeight()) / s};
}

void Canvas::Refresh() {
  if (auto* r = GetComponent<RectTransform>()) {
    r->size(size());
    r->pivot({0.5f, 0.5f});
    r->anchors({0.5f, 0.5f}, {0.5f, 0.5f});
  }
}

}  // namespace eng
