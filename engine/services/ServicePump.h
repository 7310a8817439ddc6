#pragma once
#include "engine/core/Component.h"
#include "engine/time/Co.h"

namespace eng {

// Drives Services::Poll once a frame from the runtime's frame steps. While the
// collector waits to retry, the pump asks for no frames and wakes the runtime at
// the retry time with a timed wait.
class ServicePump : public Component {
 public:
  static constexpr const char* kObjectName = "eng.ServicePump";
  void Update() override;
  // Adds the pump to the current runtime unless it already has one.
  static void Ensure();

 private:
  Co WakeIn(double seconds);
  bool waking_ = false;
};

}  // namespace eng
