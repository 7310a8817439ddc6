#pragma once
#include "engine/core/Component.h"

namespace eng {

// Drives Services::Poll once a frame from the runtime's frame steps.
class ServicePump : public Component {
 public:
  static constexpr const char* kObjectName = "eng.ServicePump";
  void Update() override;
  // Adds the pump to the current runtime unless it already has one.
  static void Ensure();
};

}  // namespace eng
