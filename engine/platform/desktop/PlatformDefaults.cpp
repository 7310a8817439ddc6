// The build's own platform services: the one place that picks them.
#include "engine/platform/PosixFileSystem.h"
#include "engine/platform/SdlAudioOutput.h"
#include "engine/platform/desktop/CurlWebClient.h"
#include "engine/platform/desktop/SdlDeviceServices.h"

namespace eng {

std::unique_ptr<FileSystem> FileSystem::MakeDefault() { return std::make_unique<PosixFileSystem>(); }
std::unique_ptr<DeviceServices> DeviceServices::MakeDefault() { return std::make_unique<SdlDeviceServices>(); }
std::unique_ptr<WebClient> WebClient::MakeDefault() { return std::make_unique<CurlWebClient>(); }
std::unique_ptr<AudioOutput> AudioOutput::MakeDefault() { return std::make_unique<SdlAudioOutput>(); }

}  // namespace eng
