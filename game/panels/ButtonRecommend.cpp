/*
 * Runs an endless back-and-forth scale tween on the control and restores the scale recorded in
 * Awake whenever no tween is left, even one stopped from elsewhere.
 */
#include "game/panels/ButtonRecommend.h"

#include "engine/tween/Tweens.h"

void ButtonRecommend::OnEnable() {
  if (isAutoStart) RecommendOn();
}

void ButtonRecommend::Awake() { restScale_ = transform().localScale(); }

void ButtonRecommend::OnDisable() {
  // Killed before the scale is restored, or the tween could write over it.
  eng::tween::Kill(&transform());
  BackToRest();
}

void ButtonRecommend::Update() {
  if (!IsPulsing()) BackToRest();
}

void ButtonRecommend::BackToRest() {
  if (!(transform().localScale() == restScale_)) transform().localScale(restScale_);
}

void ButtonRecommend::RecommendOn() {
  // One pulse at a time: a second recommendation restarts it instead of stacking another.
  eng::tween::Kill(&transform());
  eng::tween::Scale(transform(), PulseScale, PulseTime)
      .From(1.0f)
      .SetEase(eng::Ease::Linear)
      .SetLoops(-1, eng::LoopType::Yoyo);
}

bool ButtonRecommend::IsPulsing() const { return eng::RT().tweens().CountFor(&transform()) > 0; }
