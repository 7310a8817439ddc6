#pragma once
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng {

// Something drawn on a canvas over its object's rectangle. A raycast target catches the
// pointer (and so hides the world under it) while it is enabled, its object is active,
// and no enclosing CanvasGroup turns raycasts off. Colour alpha does not matter for
// that: a fully transparent image still catches the pointer.
class UIGraphic : public Component {
 public:
  Color color() const { return color_; }
  void color(Color c) { SetDrawn(color_, c); }
  float alpha() const { return color_.a; }
  void alpha(float a) { SetDrawn(color_.a, a); }
  bool raycastTarget() const { return raycast_; }
  void raycastTarget(bool r) { raycast_ = r; }

 private:
  Color color_ = Color::White();
  bool raycast_ = true;
};

}  // namespace eng
