#pragma once
#include "engine/core/Component.h"

// Starts the analytics service: asks it to check its dependencies and logs the outcome.
class AnalyticsSetting : public eng::Component {
 public:
  void Start() override;
};
