/*
 * Rumbles the first haptic device and opens addresses through SDL; the haptic handle is opened on
 * the first Rumble and kept for later ones.
 */
#include "engine/platform/desktop/SdlDeviceServices.h"

#include <SDL.h>

namespace eng {

SdlDeviceServices::~SdlDeviceServices() {
  // Quitting the haptic subsystem already frees the handle, so it is closed only while still open.
  if (haptic_ && SDL_WasInit(SDL_INIT_HAPTIC) && SDL_HapticOpened(0)) SDL_HapticClose(haptic_);
}

void SdlDeviceServices::Rumble() {
  if (!SDL_WasInit(SDL_INIT_HAPTIC) || SDL_NumHaptics() < 1) return;
  // The handle dies with the subsystem; open again when it was closed under us.
  if (!haptic_ || !SDL_HapticOpened(0)) {
    haptic_ = SDL_HapticOpen(0);
    if (!haptic_) return;
    if (SDL_HapticRumbleInit(haptic_) != 0) {
      SDL_HapticClose(haptic_);
      haptic_ = nullptr;
      return;
    }
  }
  SDL_HapticRumblePlay(haptic_, 0.75f, 200);
}

std::string SdlDeviceServices::OpenURL(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return {};
  const char* err = SDL_GetError();
  return err && *err ? err : "cannot open the address";
}

}  // namespace eng
