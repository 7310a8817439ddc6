#pragma once
#include <memory>
#include <string>

namespace eng {

// What Device needs from the platform for the effects that leave the process. The
// desktop window build uses SdlDeviceServices; the web build plugs in its own.
class DeviceServices {
 public:
  virtual ~DeviceServices() = default;
  static std::unique_ptr<DeviceServices> MakeDefault();  // the build's own
  // A short rumble where there is a device for it; silently nothing otherwise.
  virtual void Rumble() = 0;
  // Empty on success, else the reason.
  virtual std::string OpenURL(const std::string& url) = 0;
};

}  // namespace eng
