/*
 * Turns notes into plain sample buffers and sums them. Render steps through a note sample by
 * sample, multiplying a wave shape by an envelope; MixInto layers the results into a longer sound.
 * Nothing is kept between calls.
 */
#include "game/sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831853f;

float Shape(Synth::Wave w, float phase) {  // phase in turns, 0..1
  switch (w) {
    case Synth::Wave::Sine: return std::sin(kTwoPi * phase);
    case Synth::Wave::Triangle: return 4 * std::abs(phase - 0.5f) - 1;
    case Synth::Wave::Square: return phase < 0.5f ? 0.6f : -0.6f;  // softened: square is loud
  }
  return 0;
}
}  // namespace

std::vector<float> Synth::Render(const Note& n, int sampleRate) {
  // Zero or negative seconds give an empty buffer, so the loop's division by seconds never runs.
  const size_t count = size_t(std::max(0.0f, n.seconds) * float(sampleRate));
  std::vector<float> out(count);
  const float end = n.endFrequency > 0 ? n.endFrequency : n.frequency;
  // The fall reaches about -60 dB at the end, so no sound stops with a click.
  const float fall = 6.9f / std::max(1e-3f, n.seconds - n.attack);
  float phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const float t = float(i) / float(sampleRate);
    const float f = n.frequency + (end - n.frequency) * (t / n.seconds);
    const float env = t < n.attack ? t / n.attack : std::exp(-(t - n.attack) * fall);
    out[i] = n.volume * env * Shape(n.wave, phase);
    // Phase is accumulated, not computed from time, so the wave stays continuous while the pitch
    // glides. Dropping the whole turns keeps it in the range Shape expects.
    phase += f / float(sampleRate);
    phase -= std::floor(phase);
  }
  return out;
}

void Synth::MixInto(std::vector<float>& a, const std::vector<float>& b, float offsetSeconds, int sampleRate) {
  const size_t at = size_t(std::max(0.0f, offsetSeconds) * float(sampleRate));
  if (a.size() < at + b.size()) a.resize(at + b.size(), 0.0f);
  for (size_t i = 0; i < b.size(); ++i) a[at + i] += b[i];
}

float Synth::Above(float base, int semitones) { return base * std::pow(2.0f, float(semitones) / 12.0f); }
