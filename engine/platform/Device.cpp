/*
 * Counts vibrations, records opened addresses and the quit request in the current Platform's
 * state, and calls the device services only when not headless. Recording comes before the headless
 * check, so a test can read the counts and the last address with no outside effect. Quit only
 * raises a flag, which the main loop has to poll.
 */
#include "engine/platform/Device.h"

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

#ifndef TESSORA_APP_VERSION
#define TESSORA_APP_VERSION "0.0.0"
#endif

namespace eng {

namespace {
struct DeviceState {
  bool headless = true;
  int vibrations = 0;
  int urls = 0;
  std::string lastUrl;
  bool quit = false;
  std::string version = TESSORA_APP_VERSION;
};
DeviceState& S() { return Platform::Current().State<DeviceState>(); }
DeviceServices& Services() { return Platform::Current().Instance<DeviceServices>(); }
[[maybe_unused]] const bool placed = Platform::Place<DeviceState>(Platform::Order::Device) &&
                                      Platform::PlaceInstance<DeviceServices>(Platform::Order::Device);
}  // namespace

void Device::Headless(bool on) { S().headless = on; }
bool Device::Headless() { return S().headless; }

void Device::Vibrate() {
  auto& s = S();
  ++s.vibrations;
  if (!s.headless) Services().Rumble();
}

int Device::VibrationCount() { return S().vibrations; }

void Device::OpenURL(const std::string& url) {
  auto& s = S();
  s.lastUrl = url;
  ++s.urls;
  if (s.headless) return;
  std::string err = Services().OpenURL(url);
  // Only the reason goes into the log; keep url out of this message.
  if (!err.empty()) Log::Error("cannot open the address: " + err);
}

const std::string& Device::LastOpenedURL() { return S().lastUrl; }
int Device::OpenedURLCount() { return S().urls; }

void Device::Quit() { S().quit = true; }
bool Device::QuitRequested() { return S().quit; }

const std::string& Device::AppVersion() { return S().version; }
void Device::SetAppVersion(std::string version) { S().version = std::move(version); }

// Headless mode, the app version and the plugged-in services survive a reset; only what a run
// recorded is cleared.
void Device::Reset() {
  auto& s = S();
  s.vibrations = 0;
  s.urls = 0;
  s.lastUrl.clear();
  s.quit = false;
}

void Device::SetServices(std::unique_ptr<DeviceServices> services) {
  Platform::Current().SetInstance(std::move(services));
}

}  // namespace eng
