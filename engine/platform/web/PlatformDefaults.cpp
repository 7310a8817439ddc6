// The web build's own platform services, in place of the desktop's PlatformDefaults.cpp:
// the one place that picks them for a page.
#include "engine/platform/SdlAudioOutput.h"
#include "engine/platform/web/BrowserDeviceServices.h"
#include "engine/platform/web/BrowserFileSystem.h"
#include "engine/platform/web/BrowserWebClient.h"

namespace eng {

std::unique_ptr<FileSystem> FileSystem::MakeDefault() { return std::make_unique<BrowserFileSystem>(); }
std::unique_ptr<DeviceServices> DeviceServices::MakeDefault() { return std::make_unique<BrowserDeviceServices>(); }
std::unique_ptr<WebClient> WebClient::MakeDefault() { return std::make_unique<BrowserWebClient>(); }
// SDL's audio is the browser's Web Audio already.
std::unique_ptr<AudioOutput> AudioOutput::MakeDefault() { return std::make_unique<SdlAudioOutput>(); }

}  // namespace eng
