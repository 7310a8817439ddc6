/*
 * Renders each cue to samples once and registers it with the audio engine under a name; playing a
 * cue later only asks for that name. Name joins the two halves, so Prepare belongs before the
 * first Play, and a cue needs its case in Name as well as its registration. The switch is read in
 * Play alone, so sounds are prepared even while it is off.
 */
#include "game/sound/GameSound.h"

#include <algorithm>

#include "engine/platform/Audio.h"
#include "engine/platform/Platform.h"
#include "game/sound/Synth.h"

namespace {

struct SoundState {
  bool enabled = true;
};
// Returns a reference into the current platform's state, so one accessor serves both the getter
// and the setter.
bool& enabled() { return eng::Platform::Current().State<SoundState>().enabled; }

// Merges climb a major scale from C5, one degree per number, so a chain is heard rising.
float MergePitch(int number) {
  // Semitones above the base: number 1 gives 0, number 8 gives 12, an octave up. The clamp keeps
  // the index inside the table, which must have at least HighestMergePitch entries.
  static constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21};
  const int degree = std::clamp(number, 1, GameSound::HighestMergePitch) - 1;
  return Synth::Above(523.25f, kScale[degree]);
}

std::vector<float> Notes(std::initializer_list<std::pair<float, Synth::Note>> notes) {
  std::vector<float> out;
  for (const auto& [at, note] : notes)
    Synth::MixInto(out, Synth::Render(note, eng::Audio::SampleRate), at, eng::Audio::SampleRate);
  return out;
}

}  // namespace

std::string GameSound::Name(Cue cue, int number) {
  switch (cue) {
    case Cue::PickUp: return "pickup";
    case Cue::Place: return "place";
    // Clamped as in MergePitch, so a merge to 15 plays "merge 12" and every number leads to a name
    // that Prepare registers.
    case Cue::Merge: return "merge " + std::to_string(std::clamp(number, 1, HighestMergePitch));
    case Cue::Chain: return "chain";
    case Cue::Clear: return "clear";
    case Cue::Tap: return "tap";
  }
  return "";
}

void GameSound::Prepare() {
  // Tap is registered last, so finding it means the whole set is there. Keep it last.
  if (eng::Audio::Has(Name(Cue::Tap))) return;
  using W = Synth::Wave;
  const int rate = eng::Audio::SampleRate;
  eng::Audio::Register(Name(Cue::PickUp), Synth::Render({520, 780, 0.07f, 0.25f, W::Sine, 0.004f}, rate));
  eng::Audio::Register(Name(Cue::Place), Notes({{0.0f, {240, 150, 0.12f, 0.4f, W::Triangle, 0.002f}},
                                                {0.0f, {480, 0, 0.05f, 0.12f, W::Sine, 0.002f}}}));
  for (int n = 1; n <= HighestMergePitch; ++n) {
    const float f = MergePitch(n);
    eng::Audio::Register(Name(Cue::Merge, n), Notes({{0.0f, {f, 0, 0.22f, 0.28f, W::Triangle, 0.006f}},
                                                     {0.0f, {f * 2, 0, 0.12f, 0.08f, W::Sine, 0.006f}}}));
  }
  eng::Audio::Register(Name(Cue::Chain), Notes({{0.0f, {784, 0, 0.08f, 0.16f, W::Square, 0.003f}},
                                                {0.06f, {988, 0, 0.08f, 0.16f, W::Square, 0.003f}},
                                                {0.12f, {1319, 0, 0.14f, 0.16f, W::Square, 0.003f}}}));
  // The last two notes start together at 0.36 s, so the buffer runs 0.36 + 0.6 = 0.96 s.
  eng::Audio::Register(Name(Cue::Clear), Notes({{0.0f, {523, 0, 0.18f, 0.22f, W::Triangle, 0.01f}},
                                                {0.12f, {659, 0, 0.18f, 0.22f, W::Triangle, 0.01f}},
                                                {0.24f, {784, 0, 0.18f, 0.22f, W::Triangle, 0.01f}},
                                                {0.36f, {1047, 0, 0.6f, 0.22f, W::Triangle, 0.01f}},
                                                {0.36f, {659, 0, 0.6f, 0.12f, W::Sine, 0.01f}}}));
  eng::Audio::Register(Name(Cue::Tap), Synth::Render({1400, 900, 0.03f, 0.18f, W::Sine, 0.001f}, rate));
}

void GameSound::Play(Cue cue, int number) {
  if (!enabled()) return;
  eng::Audio::Play(Name(cue, number));
}

bool GameSound::Enabled() { return enabled(); }
void GameSound::Enabled(bool on) { enabled() = on; }
