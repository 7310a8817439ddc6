#pragma once
#include <memory>

#include "engine/platform/DeviceServices.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WebClient.h"

namespace eng {

// The implementation each platform seam starts with. The build compiles exactly one
// of DesktopPlatform.cpp (POSIX files, SDL devices, libcurl) and BrowserPlatform.cpp
// (IndexedDB-backed files, browser calls, fetch), so callers never choose.
std::unique_ptr<FileSystem> MakePlatformFileSystem();
std::unique_ptr<DeviceServices> MakePlatformDeviceServices();
std::unique_ptr<WebClient> MakePlatformWebClient();

}  // namespace eng
