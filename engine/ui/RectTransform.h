#pragma once
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng {

// A UI rectangle, in base-space pixels (the canvas's 720 × 1280 reference space).
//
// The model (Unity-like, simplified): the anchors are fractions of the parent rectangle
// (0,0 its lower-left corner, 1,1 its upper-right). With both anchors at one point (the
// default: the parent's centre) the rectangle has exactly `size`. With the anchors
// apart on an axis, the rectangle stretches: its extent there is the anchors' span of
// the parent plus `size` (so size 0 fills the span exactly). `pivot` is the point of the
// rectangle (fractions of its size, default the centre) that sits at the reference point
// (the anchor point, or the point between the anchors at the pivot's fraction) moved by
// the transform's local position (x, y in base pixels). The transform's local scale
// (x, y) and z-rotation turn and scale the rectangle about its pivot, and carry over to
// children. A child object without a RectTransform is a zero-size point at its local
// position.
class RectTransform : public Component {
 public:
  Vec2 size() const { return size_; }
  void size(Vec2 s) { SetDrawn(size_, s); }
  Vec2 pivot() const { return pivot_; }
  void pivot(Vec2 p) { SetDrawn(pivot_, p); }
  Vec2 anchorMin() const { return anchorMin_; }
  void anchorMin(Vec2 a) { SetDrawn(anchorMin_, a); }
  Vec2 anchorMax() const { return anchorMax_; }
  void anchorMax(Vec2 a) { SetDrawn(anchorMax_, a); }
  void anchors(Vec2 min, Vec2 max) { anchorMin(min), anchorMax(max); }
  // Fill the parent rectangle.
  void Stretch() { anchors({0, 0}, {1, 1}), size({0, 0}); }

  // The transform's local position in the plane.
  Vec2 anchoredPosition() const;
  void anchoredPosition(Vec2 p);

  // The rectangle's extent for a parent rectangle of `parentSize`.
  Vec2 RectSize(Vec2 parentSize) const;
  // The rectangle's own extent in base pixels, from its parent (or canvas) now.
  Vec2 rectSize() const;
  // The rectangle in its own space, whose origin is the pivot: (−pivot × size, size).
  Rect rect() const;

 private:
  Vec2 size_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
};

}  // namespace eng
