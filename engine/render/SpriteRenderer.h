#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/render/Shape.h"
#include "engine/render/Sprite.h"

namespace eng {

// A world-space sprite centred on its transform: a drawn shape, or an image when one is
// set, tinted by `color` (multiplied, alpha included). Size is in world units before the
// transform's scale; the transform's z-rotation turns it. Shown while the component is
// enabled and its object active. Farther (larger world z) draws first; equal z draws in
// ascending sortingOrder, then in creation order.
class SpriteRenderer : public Component {
 public:
  Color color() const { return color_; }
  void color(Color c) { SetDrawn(color_, c); }
  float alpha() const { return color_.a; }
  void alpha(float a) { SetDrawn(color_.a, a); }

  Vec2 size() const { return size_; }
  void size(Vec2 s) { SetDrawn(size_, s); }
  Shape shape() const { return shape_; }
  void shape(Shape s) { SetDrawn(shape_, s); }
  // Corner radius of a rounded rectangle, in world units before scale.
  float cornerRadius() const { return radius_; }
  void cornerRadius(float r) { SetDrawn(radius_, r); }
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void sprite(std::shared_ptr<const Sprite> s) { SetDrawn(sprite_, std::move(s)); }
  int sortingOrder() const { return order_; }
  void sortingOrder(int o) { SetDrawn(order_, o); }

  // Shorthands for the common set-ups.
  void SetRect(Vec2 s) { shape(Shape::Rect), size(s); }
  void SetRoundedRect(Vec2 s, float radius) { shape(Shape::RoundedRect), size(s), cornerRadius(radius); }
  void SetCircle(float diameter) { shape(Shape::Circle), size({diameter, diameter}); }

 private:
  Color color_ = Color::White();
  Vec2 size_{1, 1};
  Shape shape_ = Shape::Rect;
  float radius_ = 0;
  std::shared_ptr<const Sprite> sprite_;
  int order_ = 0;
};

}  // namespace eng
