/*
 * Update compares the screen size, safe rectangle and canvas height with those of the last fit,
 * and refits only when one has changed. Fit converts screen pixels to base pixels, then scales and
 * centres the box. The remembered values start at zero and only Update writes them, so the first
 * Update on a real screen fits again after OnEnable.
 */
#include "game/screen/SafeAreaFit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "game/screen/SafeRect.h"

eng::Rect SafeAreaFit::SafeRect() const { return PlayerSafeArea(gameObject().runtime()); }

float SafeAreaFit::BaseHeight() const {
  for (const eng::Transform* t = &transform(); t; t = t->parent())
    if (const auto* canvas = t->gameObject().GetComponent<eng::Canvas>()) return canvas->referenceResolution().y;
  return DefaultBaseHeight;
}

void SafeAreaFit::Update() {
  auto& rt = gameObject().runtime();
  const eng::Rect safe = SafeRect();
  const float base = BaseHeight();
  if (rt.ScreenWidth() == lastWidth_ && rt.ScreenHeight() == lastHeight_ && safe == lastSafe_ && base == lastBase_) return;
  Fit();
  lastWidth_ = rt.ScreenWidth();
  lastHeight_ = rt.ScreenHeight();
  lastSafe_ = safe;
  lastBase_ = base;
}

void SafeAreaFit::Fit() {
  auto* box = GetComponent<eng::RectTransform>();
  if (!box) return;
  auto& rt = gameObject().runtime();
  const float W = float(rt.ScreenWidth()), H = float(rt.ScreenHeight());
  if (!(W > 0) || !(H > 0)) return;
  const eng::Rect R = SafeRect();
  const float c = BaseHeight() / H;  // base pixels per screen pixel
  const eng::Vec2 size = box->size();
  // At 1080 by 2400 with reference height 1280, a full-width safe area leaves 576 - 48 = 528, so a
  // 600-wide box gets 0.88.
  const float room = std::min((R.width * c - 2 * Inset) / size.x, (R.height * c - 2 * Inset) / size.y);
  const float k = std::clamp(room, 0.05f, 1.0f);
  box->transform().localScale({k, k, 1});
  box->anchoredPosition({c * (R.x + R.width * 0.5f - W * 0.5f), c * (R.y + R.height * 0.5f - H * 0.5f)});
}
