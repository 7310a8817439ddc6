#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/AudioOutput.h"

namespace eng {

// SDL's audio device with a callback that sums the running sounds. The callback runs on
// SDL's audio thread; the list of running sounds is changed only under the device lock.
class SdlAudioOutput : public AudioOutput {
 public:
  ~SdlAudioOutput() override;
  std::string Open(int sampleRate) override;
  void Start(std::shared_ptr<const std::vector<float>> samples) override;
  void Close() override;

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> samples;
    size_t at = 0;
  };
  static void Mix(void* self, uint8_t* stream, int bytes);
  uint32_t device_ = 0;
  bool initialised_ = false;  // this object started SDL's audio subsystem
  std::vector<Voice> voices_;
  std::vector<float> mix_;  // the callback's buffer, kept so the audio thread does not allocate
};

}  // namespace eng
