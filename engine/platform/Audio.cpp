/*
 * Keeps the registered sounds, the record of plays and the device flags in one AudioState held by
 * the current Platform, and hands audible plays to its AudioOutput. UseDevice only notes the wish;
 * FirstFrameShown or ResumeAtFirstTouch acts on it through OpenNow, so neither does anything
 * before it. Play works in any state and reaches the output only while the device is open.
 */
#include "engine/platform/Audio.h"

#include <map>
#include <set>

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {
struct AudioState {
  std::map<std::string, std::shared_ptr<const std::vector<float>>> sounds;
  std::vector<std::string> played;
  bool keepPlayed = true;
  std::set<std::string> unknownLogged;
  bool wanted = false;  // a host asked for a device
  Audio::Opening when = Audio::Opening::AfterFirstFrame;
  bool open = false;
  bool failed = false;  // one error line, then silence
};
AudioState& S() { return Platform::Current().State<AudioState>(); }
AudioOutput& Output() { return Platform::Current().Instance<AudioOutput>(); }
[[maybe_unused]] const bool placed = Platform::Place<AudioState>(Platform::Order::Audio) &&
                                      Platform::PlaceInstance<AudioOutput>(Platform::Order::Audio);

// Safe to call from every touch: once the device is open, or an attempt has failed, it returns at
// once. Only Reset or SetOutput clears a failure.
void OpenNow() {
  auto& s = S();
  if (s.open || s.failed) return;
  const std::string err = Output().Open(Audio::SampleRate);
  if (err.empty()) {
    s.open = true;
    return;
  }
  s.failed = true;
  Log::Error("sound: no audio device (" + err + "); playing silently");
}
}  // namespace

void Audio::UseDevice(Opening when) {
  S().wanted = true;
  S().when = when;
}

void Audio::FirstFrameShown() {
  if (S().wanted && S().when == Opening::AfterFirstFrame) OpenNow();
}

// Does not look at the chosen Opening, so a touch also opens a device that is still waiting for
// the first frame.
void Audio::ResumeAtFirstTouch() {
  if (S().wanted) OpenNow();
}

bool Audio::DeviceOpen() { return S().open; }

void Audio::Register(const std::string& name, std::vector<float> samples) {
  S().sounds[name] = std::make_shared<const std::vector<float>>(std::move(samples));
}

bool Audio::Has(const std::string& name) { return S().sounds.count(name) != 0; }

std::shared_ptr<const std::vector<float>> Audio::Samples(const std::string& name) {
  auto it = S().sounds.find(name);
  return it == S().sounds.end() ? nullptr : it->second;
}

void Audio::Play(const std::string& name) {
  auto& s = S();
  if (s.keepPlayed) s.played.push_back(name);
  auto it = s.sounds.find(name);
  if (it == s.sounds.end()) {
    if (s.unknownLogged.insert(name).second) Log::Error("sound: no sound named \"" + name + "\"");
    return;
  }
  if (s.open) Output().Start(it->second);
}

const std::vector<std::string>& Audio::Played() { return S().played; }

void Audio::KeepPlayed(bool on) {
  auto& s = S();
  s.keepPlayed = on;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  if (!on) std::vector<std::string>().swap(s.played);
}

void Audio::Reset() {
  auto& s = S();
  if (s.open) Output().Close();
  s.sounds.clear();
  s.played.clear();
  s.keepPlayed = true;
  s.unknownLogged.clear();
  s.wanted = s.open = s.failed = false;
  s.when = Opening::AfterFirstFrame;
}

// The old output is closed while it is still installed. The wish for a device survives, but the
// new output opens only at the next FirstFrameShown or ResumeAtFirstTouch.
void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
  auto& s = S();
  if (s.open) Output().Close();
  s.open = s.failed = false;
  Platform::Current().SetInstance<AudioOutput>(std::move(output));
}

}  // namespace eng
