/*
 * Keeps the rectangle's position in the transform's local x and y, and works out its extent on
 * request by climbing through the parents to a canvas, with no cached result.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace eng {

Vec2 RectTransform::anchoredPosition() const { return transform().localPosition().xy(); }

void RectTransform::anchoredPosition(Vec2 p) {
  Vec3 l = transform().localPosition();
  transform().localPosition({p.x, p.y, l.z});
}

Vec2 RectTransform::RectSize(Vec2 parentSize) const {
  // A parent 720 wide with anchors at 0 and 1 and size -40 gives 720 * 1 - 40 = 680.
  return {parentSize.x * (anchorMax_.x - anchorMin_.x) + size_.x,
          parentSize.y * (anchorMax_.y - anchorMin_.y) + size_.y};
}

Vec2 RectTransform::rectSize() const {
  if (auto* canvas = GetComponent<Canvas>()) return canvas->size();
  Transform* parent = transform().parent();
  if (!parent) return size_;
  auto* prt = parent->gameObject().GetComponent<RectTransform>();
  return RectSize(prt ? prt->rectSize() : Vec2{0, 0});
}

Rect RectTransform::rect() const {
  const Vec2 s = rectSize();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

}  // namespace eng
