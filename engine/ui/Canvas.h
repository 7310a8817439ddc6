#pragma once
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng {

class Runtime;

// The root of a UI tree, drawn over every camera. Its children are laid out in base-space
// pixels: the reference resolution (720 × 1280) maps to the screen by screen height /
// reference height, centred, so a screen narrower than the reference cuts the sides and
// a wider one shows more of them. The canvas's own rectangle is the whole screen in base
// pixels (pivot at the centre); a RectTransform on the canvas object is kept at that size.
// Canvases draw in ascending sortingOrder (then creation order); later ones are on top.
class Canvas : public Component {
 public:
  void Awake() override;
  void Update() override { Refresh(); }

  Vec2 referenceResolution() const { return reference_; }
  void referenceResolution(Vec2 r) { SetDrawn(reference_, r); }
  int sortingOrder() const { return order_; }
  void sortingOrder(int o) { SetDrawn(order_, o); }

  // Screen pixels per base pixel.
  float scaleFactor() const;
  // The whole screen in base pixels.
  Vec2 size() const;
  // Writes size() into the canvas object's RectTransform.
  void Refresh();

 private:
  Vec2 reference_{720, 1280};
  int order_ = 0;
};

}  // namespace eng
