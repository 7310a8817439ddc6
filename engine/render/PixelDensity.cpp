/*
 * Works out the pixel size of a window from its units and a scale.
 */
#include "engine/render/PixelDensity.h"

#include <algorithm>
#include <cmath>

namespace eng {

PixelDensity PixelDensity::ForScale(int windowW, int windowH, float scale) {
  // Written as a negation so that NaN, like zero and negatives, becomes 1.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  PixelDensity d;
  d.windowW = std::max(1, windowW);
  d.windowH = std::max(1, windowH);
  d.drawableW = std::max(1, int(std::lround(static_cast<float>(d.windowW) * scale)));
  d.drawableH = std::max(1, int(std::lround(static_cast<float>(d.windowH) * scale)));
  return d;
}

}  // namespace eng
