#pragma once
#include <memory>
#include <string>

#include "engine/platform/DeviceServices.h"

namespace eng {

// Device and app services. Headless (the default, so tests never start a browser)
// only counts and records; the window build calls Headless(false) and then
// vibration rumbles and addresses open through DeviceServices.
class Device {
 public:
  static void Headless(bool on);
  static bool Headless();

  // Counted every time; a rumble where the platform has a device for it.
  static void Vibrate();
  static int VibrationCount();

  // Records the address; outside headless runs also opens it. A failure to open is
  // logged as one error line, without the address (it may carry tokens).
  static void OpenURL(const std::string& url);
  static const std::string& LastOpenedURL();
  static int OpenedURLCount();

  // Asks the main loop to stop after the current frame.
  static void Quit();
  static bool QuitRequested();

  // The installed app's version: the build's TESSORA_APP_VERSION unless set.
  static const std::string& AppVersion();
  static void SetAppVersion(std::string version);  // --app-version

  // Counters, last address and the quit request back to their start values.
  static void Reset();

  static void SetServices(std::unique_ptr<DeviceServices> services);  // null: the build's default
};

}  // namespace eng
