#pragma once
#include "engine/platform/DeviceServices.h"

struct _SDL_Haptic;

namespace eng {

// Rumble through SDL's haptic subsystem (only when the window build initialised
// it and a device exists) and addresses through SDL_OpenURL.
class SdlDeviceServices : public DeviceServices {
 public:
  ~SdlDeviceServices() override;
  void Rumble() override;
  std::string OpenURL(const std::string& url) override;

 private:
  _SDL_Haptic* haptic_ = nullptr;
};

}  // namespace eng
