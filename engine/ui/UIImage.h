#pragma once
#include <memory>

#include "engine/render/Shape.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIGraphic.h"

namespace eng {

// Fills its object's rectangle with a shape, or with an image stretched to it, tinted by
// the colour and the enclosing groups' alpha.
class UIImage : public UIGraphic {
 public:
  Shape shape() const { return shape_; }
  void shape(Shape s) { SetDrawn(shape_, s); }
  // Base pixels.
  float cornerRadius() const { return radius_; }
  void cornerRadius(float r) { SetDrawn(radius_, r); }
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void sprite(std::shared_ptr<const Sprite> s) { SetDrawn(sprite_, std::move(s)); }

 private:
  Shape shape_ = Shape::Rect;
  float radius_ = 0;
  std::shared_ptr<const Sprite> sprite_;
};

}  // namespace eng
