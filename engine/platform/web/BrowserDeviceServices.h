#pragma once
#include "engine/platform/DeviceServices.h"

namespace eng {

// The browser's vibration call (nothing where the browser has none) and addresses
// opened in a new tab.
class BrowserDeviceServices : public DeviceServices {
 public:
  void Rumble() override;
  std::string OpenURL(const std::string& url) override;
};

}  // namespace eng
