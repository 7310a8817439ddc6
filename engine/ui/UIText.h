#pragma once
#include <string>

#include "engine/render/TextAnchor.h"
#include "engine/ui/UIGraphic.h"

namespace eng {

// Text placed inside its object's rectangle by `alignment`; lines break only at '\n'
// and may overflow the rectangle. fontSize is in base pixels.
class UIText : public UIGraphic {
 public:
  const std::string& text() const { return text_; }
  void text(std::string t) { SetDrawn(text_, std::move(t)); }
  int fontSize() const { return fontSize_; }
  void fontSize(int s) { SetDrawn(fontSize_, s); }
  TextAnchor alignment() const { return align_; }
  void alignment(TextAnchor a) { SetDrawn(align_, a); }

 private:
  std::string text_;
  int fontSize_ = 32;
  TextAnchor align_ = TextAnchor::MiddleCenter;
};

}  // namespace eng
