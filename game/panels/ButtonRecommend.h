#pragma once
#include "engine/core/Component.h"

// The restart control's pulse: a scale tween 1 to 1.1 and back on its own transform.
class ButtonRecommend : public eng::Component {
 public:
  static constexpr float PulseScale = 1.1f;
  static constexpr float PulseTime = 0.6f;

  bool isAutoStart = false;

  void OnEnable() override;
  void OnDisable() override;
  void RecommendOn();
  // A pulse tween runs on the control.
  bool IsPulsing() const;
};
