#pragma once
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/render/TextAnchor.h"

namespace eng {

class Runtime;

struct GUIStyle {
  int fontSize = 16;  // screen pixels
  Color textColor = Color::Black();
  TextAnchor alignment = TextAnchor::UpperLeft;
};

// Immediate-mode drawing from a component's OnGUI step: what is asked for in a frame is
// drawn on top of everything in that frame only. Rectangles are screen pixels with the
// origin at the bottom left, like every screen position (a strip along the top of the
// screen is Rect(0, H - h, W, h)).
class GUI {
 public:
  struct LabelCommand {
    Rect rect;
    std::string text;
    GUIStyle style;
  };

  static void Label(Rect screenRect, std::string text, const GUIStyle& style = {});
  // This frame's labels, in call order.
  static const std::vector<LabelCommand>& Labels(Runtime& rt);
  // Hands this frame's labels to the renderer and forgets them.
  static std::vector<LabelCommand> TakeLabels(Runtime& rt);
};

}  // namespace eng
