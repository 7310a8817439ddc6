#pragma once
#include "engine/core/Component.h"
#include "engine/tween/TweenManager.h"

// Keeps an effect spinning: one clockwise turn per 10 s, without end.
class ParticleFanfare : public eng::Component {
 public:
  static constexpr float TurnSeconds = 10.0f;

  void Start() override;
  void Update() override;

 private:
  void Spin();
  eng::TweenRef spin_;
};
