/*
 * Plays mono float samples by mixing the active voices in an SDL audio callback. Open starts the
 * device, Start adds a voice, and SDL calls Mix on its own thread whenever it needs more sound, so
 * voices_ is shared and Start changes it only under the device lock. Close undoes Open and may be
 * called repeatedly.
 */
#include "engine/platform/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace eng {

namespace {
// More at once would only be noise; the oldest gives way.
constexpr size_t kMaxVoices = 8;
}  // namespace

SdlAudioOutput::~SdlAudioOutput() { Close(); }

std::string SdlAudioOutput::Open(int sampleRate) {
  if (device_) return {};
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    // Remembered so that Close shuts the subsystem down only if this object started it.
    initialised_ = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Mix;
  want.userdata = this;
  // The last 0 allows no format changes: SDL converts for the hardware, and Mix can rely on mono
  // floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    std::string err = SDL_GetError();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
    return err.empty() ? "cannot open the audio device" : err;
  }
  // SDL opens devices paused.
  SDL_PauseAudioDevice(device_, 0);
  return {};
}

void SdlAudioOutput::Start(std::shared_ptr<const std::vector<float>> samples) {
  if (!device_ || !samples || samples->empty()) return;
  SDL_LockAudioDevice(device_);
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({std::move(samples), 0});
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::Close() {
  // Once this returns the callback no longer runs, so voices_ can be cleared without the lock.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  voices_.clear();
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  initialised_ = false;
}

void SdlAudioOutput::Mix(void* self, uint8_t* stream, int bytes) {
  auto& out = *static_cast<SdlAudioOutput*>(self);
  const size_t n = size_t(bytes) / sizeof(float);
  std::vector<float>& mix = out.mix_;
  mix.assign(n, 0.0f);
  for (Voice& v : out.voices_) {
    // A voice of 1500 samples fills 1024 in one call and the first 476 of the next; the rest stays
    // silent.
    const size_t count = std::min(n, v.samples->size() - v.at);
    for (size_t i = 0; i < count; ++i) mix[i] += (*v.samples)[v.at + i];
    v.at += count;
  }
  out.voices_.erase(std::remove_if(out.voices_.begin(), out.voices_.end(),
                                   [](const Voice& v) { return v.at >= v.samples->size(); }),
                    out.voices_.end());
  // Voices add up, so 0.8 and 0.5 make 1.3, which is cut to 1.
  for (float& s : mix) s = std::clamp(s, -1.0f, 1.0f);
  std::memcpy(stream, mix.data(), n * sizeof(float));
}

}  // namespace eng
