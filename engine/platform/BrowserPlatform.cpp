/*
 * Picks the browser implementations of the file system, device services and web client; each
 * factory returns a new object that the caller owns.
 */
#include "engine/platform/BrowserDeviceServices.h"
#include "engine/platform/BrowserFileSystem.h"
#include "engine/platform/BrowserWebClient.h"
#include "engine/platform/PlatformDefaults.h"

namespace eng {

std::unique_ptr<FileSystem> MakePlatformFileSystem() { return std::make_unique<BrowserFileSystem>(); }
std::unique_ptr<DeviceServices> MakePlatformDeviceServices() { return std::make_unique<BrowserDeviceServices>(); }
std::unique_ptr<WebClient> MakePlatformWebClient() { return std::make_unique<BrowserWebClient>(); }

}  // namespace eng
