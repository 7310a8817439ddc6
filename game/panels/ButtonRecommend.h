#pragma once
#include "engine/core/Component.h"
#include "engine/core/Types.h"

// The restart control's pulse: a scale tween 1 to 1.1 and back on its own transform.
class ButtonRecommend : public eng::Component {
 public:
  static constexpr float PulseScale = 1.1f;
  static constexpr float PulseTime = 0.6f;

  bool isAutoStart = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void RecommendOn();
  // A pulse tween runs on the control.
  bool IsPulsing() const;

 private:
  // A pulse cut short (switched off, or by the game-wide tween stop) must not leave the
  // control enlarged on the levels after it.
  void BackToRest();
  eng::Vec3 restScale_{1, 1, 1};
};
