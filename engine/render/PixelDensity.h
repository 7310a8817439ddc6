#pragma once
#include "engine/core/Types.h"

namespace eng {

// Where a window's own units (desktop points, the page's CSS pixels; origin top left)
// meet the pixels the game draws (the drawable, or the canvas's backing store; origin
// bottom left). The game always draws at drawable resolution, so a 2× screen gets twice
// the pixels instead of a magnified frame. The window host and the page's host both map
// through here.
struct PixelDensity {
  int windowW = 1, windowH = 1;      // window units
  int drawableW = 1, drawableH = 1;  // pixels

  // Drawable pixels per window unit along each axis.
  float ScaleX() const { return float(drawableW) / float(windowW > 0 ? windowW : 1); }
  float ScaleY() const { return float(drawableH) / float(windowH > 0 ? windowH : 1); }
  // A pointer at window units (x, y from the top left) as a screen point in drawable
  // pixels from the bottom left.
  Vec2 ToScreen(float x, float y) const { return {x * ScaleX(), float(drawableH) - y * ScaleY()}; }

  // The drawable a window of this many units gets at `scale` pixels a unit: rounded to
  // whole pixels, never below one.
  static PixelDensity ForScale(int windowW, int windowH, float scale);
};

}  // namespace eng
