#pragma once
#include <vector>

// A few building blocks for the game's sounds, made in memory at start: no sample files.
class Synth {
 public:
  enum class Wave { Sine, Triangle, Square };
  struct Note {
    float frequency = 440;     // Hz at the start
    float endFrequency = 0;    // Hz at the end; 0 keeps the start pitch
    float seconds = 0.1f;
    float volume = 0.3f;       // peak, 0 to 1
    Wave wave = Wave::Sine;
    float attack = 0.005f;     // seconds to the peak; then an exponential fall to silence
  };

  static std::vector<float> Render(const Note& note, int sampleRate);
  // `b` added into `a` from `offsetSeconds` on, `a` growing as needed.
  static void MixInto(std::vector<float>& a, const std::vector<float>& b, float offsetSeconds, int sampleRate);
  // Equal-tempered pitch `semitones` above `base`.
  static float Above(float base, int semitones);
};
