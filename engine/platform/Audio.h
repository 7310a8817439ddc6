#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AudioOutput.h"

namespace eng {

// Short sounds made in memory and played by name. Every play is recorded (unless the
// host says nobody reads the record), so a headless run can show what would have been
// heard; a device opens only once a host asks for one.
//
// Hosts: the window build calls UseDevice() before its first frame and FirstFrameShown()
// once that frame is up: opening a device can take long (SDL waits for its hotplug
// thread's first look where there is no sound card), and the first picture waits for
// nothing. A browser may only start audio inside a user gesture: its host calls
// UseDevice(Opening::AtFirstTouch) at start, then ResumeAtFirstTouch() from its first
// pointer or key handler (inside the gesture's own call). Sounds played before the
// device opens are recorded but not heard.
class Audio {
 public:
  static constexpr int SampleRate = 44100;

  enum class Opening { AfterFirstFrame, AtFirstTouch };
  static void UseDevice(Opening when = Opening::AfterFirstFrame);
  static void FirstFrameShown();
  static void ResumeAtFirstTouch();
  // A device is open and sounds are heard.
  static bool DeviceOpen();

  // Keeps a sound under `name`, replacing one of the same name.
  static void Register(const std::string& name, std::vector<float> samples);
  static bool Has(const std::string& name);
  // The samples kept under `name`, or null.
  static std::shared_ptr<const std::vector<float>> Samples(const std::string& name);
  // Records the name; starts the sound where a device is open. An unknown name is
  // recorded and logged once as an error.
  static void Play(const std::string& name);
  static const std::vector<std::string>& Played();
  // Whether Played() keeps the names (on by default). A host that never dumps turns it
  // off, so memory does not grow with play.
  static void KeepPlayed(bool on);

  // Sounds, the record and the device back to their start (no device, nothing kept).
  static void Reset();
  static void SetOutput(std::unique_ptr<AudioOutput> output);  // null: the build's own
};

}  // namespace eng
