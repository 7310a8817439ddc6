#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/render/TextAnchor.h"

namespace eng {

// A world-space text label. `characterSize` is the font size (em) in world units
// before the transform's scale; `anchor` says which point of the text sits on the
// transform's position. Drawn with the sprites, ordered by z and sortingOrder.
// The renderer keeps the rasterised text and redraws it only when the text or its
// pixel size changes (colour and alpha are applied as a tint).
class TextMesh : public Component {
 public:
  const std::string& text() const { return text_; }
  void text(std::string t) { SetDrawn(text_, std::move(t)); }
  float characterSize() const { return size_; }
  void characterSize(float s) { SetDrawn(size_, s); }
  Color color() const { return color_; }
  void color(Color c) { SetDrawn(color_, c); }
  float alpha() const { return color_.a; }
  void alpha(float a) { SetDrawn(color_.a, a); }
  TextAnchor anchor() const { return anchor_; }
  void anchor(TextAnchor a) { SetDrawn(anchor_, a); }
  int sortingOrder() const { return order_; }
  void sortingOrder(int o) { SetDrawn(order_, o); }

 private:
  std::string text_;
  float size_ = 0.5f;
  Color color_ = Color::White();
  TextAnchor anchor_ = TextAnchor::MiddleCenter;
  int order_ = 0;
};

}  // namespace eng
