#pragma once
#include <string>

#include "engine/core/Component.h"

// Starts the attribution SDK on a scene object of its own.
class AttributionSetting : public eng::Component {
 public:
  std::string AppToken;  // set by the scene

  void Start() override;
};
