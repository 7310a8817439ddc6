/*
 * Picks the desktop implementations: POSIX files, SDL device services and a curl web client; each
 * factory returns a new object that the caller owns.
 */
#include "engine/platform/CurlWebClient.h"
#include "engine/platform/PlatformDefaults.h"
#include "engine/platform/PosixFileSystem.h"
#include "engine/platform/SdlDeviceServices.h"

namespace eng {

std::unique_ptr<FileSystem> MakePlatformFileSystem() { return std::make_unique<PosixFileSystem>(); }
std::unique_ptr<DeviceServices> MakePlatformDeviceServices() { return std::make_unique<SdlDeviceServices>(); }
std::unique_ptr<WebClient> MakePlatformWebClient() { return std::make_unique<CurlWebClient>(); }

}  // namespace eng
