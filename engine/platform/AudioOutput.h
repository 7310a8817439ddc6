#pragma once
#include <memory>
#include <string>
#include <vector>

namespace eng {

// A mono stream of float samples at a fixed rate, mixed from the sounds started on it.
// The desktop and the browser builds use SdlAudioOutput; tests plug in their own.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  static std::unique_ptr<AudioOutput> MakeDefault();  // the build's own
  // Opens the device; empty on success, else the reason.
  virtual std::string Open(int sampleRate) = 0;
  virtual void Start(std::shared_ptr<const std::vector<float>> samples) = 0;
  virtual void Close() = 0;
};

}  // namespace eng
