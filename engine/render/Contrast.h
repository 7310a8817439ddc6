#pragma once
#include "engine/core/Types.h"

namespace eng {

// Relative luminance of an sRGB colour (alpha ignored), 0 for black to 1 for white, and
// the contrast ratio of two colours, 1:1 to 21:1, as the common accessibility guideline
// measures legibility of text on a background.
float RelativeLuminance(Color c);
float ContrastRatio(Color a, Color b);

}  // namespace eng
