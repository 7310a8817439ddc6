#pragma once
#include "engine/core/Runtime.h"
#include "engine/core/Types.h"
#include "game/screen/CustomSafearea.h"

// The safe rectangle the fitting works with: the custom one when asked for, else the
// device's. An empty rectangle (a bad --safe-area) stands for the whole screen, so the
// ratios below never divide by zero. `customScreen`, when set, is the screen the custom
// rectangle's pixels belong to (a preview window shows that screen shrunk): the rectangle
// scales with the screen as it is now.
inline eng::Rect FittingSafeArea(bool useCustom, eng::Rect custom, const eng::Runtime& rt,
                                 eng::Vec2 customScreen = {}) {
  if (useCustom && customScreen.x > 0 && customScreen.y > 0) {
    const float sx = float(rt.ScreenWidth()) / customScreen.x, sy = float(rt.ScreenHeight()) / customScreen.y;
    custom = {custom.x * sx, custom.y * sy, custom.width * sx, custom.height * sy};
  }
  eng::Rect r = useCustom ? custom : rt.SafeArea();
  if (!(r.width > 0) || !(r.height > 0)) r = {0, 0, float(rt.ScreenWidth()), float(rt.ScreenHeight())};
  return r;
}

// The safe rectangle the player's screen offers: the safe-area preview rig's, when the
// scene has one, else the device's.
inline eng::Rect PlayerSafeArea(const eng::Runtime& rt) {
  if (const auto* rig = rt.FindComponent<CustomSafearea>(CustomSafearea::RigName))
    return FittingSafeArea(rig->UseCustomSafeArea, rig->CustomSafeArea, rt, rig->PresetScreen);
  return FittingSafeArea(false, {}, rt);
}
