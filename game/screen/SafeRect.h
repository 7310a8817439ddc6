#pragma once
#include "engine/core/Runtime.h"
#include "engine/core/Types.h"

// The safe rectangle the fitting works with: the custom one when asked for, else the
// device's. An empty rectangle (a bad --safe-area) stands for the whole screen, so the
// ratios below never divide by zero.
inline eng::Rect FittingSafeArea(bool useCustom, eng::Rect custom, const eng::Runtime& rt) {
  eng::Rect r = useCustom ? custom : rt.SafeArea();
  if (!(r.width > 0) || !(r.height > 0)) r = {0, 0, float(rt.ScreenWidth()), float(rt.ScreenHeight())};
  return r;
}
