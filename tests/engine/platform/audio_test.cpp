#include "engine/platform/Audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Log.h"
#include "engine/platform/SdlAudioOutput.h"

using eng::Audio;

namespace {

struct FakeOutput : eng::AudioOutput {
  int* opens;
  std::vector<size_t>* started;  // sizes of the sounds started
  std::string failure;
  FakeOutput(int* o, std::vector<size_t>* s, std::string f) : opens(o), started(s), failure(std::move(f)) {}
  std::string Open(int) override {
    ++*opens;
    return failure;
  }
  void Start(std::shared_ptr<const std::vector<float>> samples) override { started->push_back(samples->size()); }
  void Close() override {}
};

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Quiet(true);
    eng::Log::Take();
    Audio::Reset();
    Audio::Register("blip", std::vector<float>(10, 0.1f));
    Audio::Register("boom", std::vector<float>(30, 0.2f));
  }
  void TearDown() override {
    Audio::SetOutput(nullptr);
    Audio::Reset();
    eng::Log::Take();
    eng::Log::Quiet(false);
  }
  void UseFake(std::string failure = {}) {
    Audio::SetOutput(std::make_unique<FakeOutput>(&opens, &started, std::move(failure)));
  }
  int errors() {
    int n = 0;
    for (const auto& l : eng::Log::Take()) n += l.error;
    return n;
  }
  int opens = 0;
  std::vector<size_t> started;
};

}  // namespace

// Without a host asking (headless), no device opens; every play is still recorded.
TEST_F(AudioTest, NoHostNoDeviceButEveryPlayRecorded) {
  UseFake();
  Audio::Play("blip");
  Audio::Play("boom");
  Audio::Play("blip");
  EXPECT_EQ(Audio::Played(), (std::vector<std::string>{"blip", "boom", "blip"}));
  EXPECT_EQ(opens, 0);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(Audio::DeviceOpen());
}

// The window opens its device once its first frame is up, never before it (a slow
// device would hold up the first picture); the browser only at the first touch. What is
// played before is recorded, not heard; a second frame or touch opens nothing more.
TEST_F(AudioTest, TheDeviceOpensAfterTheFirstFrameOrAtTheFirstTouch) {
  struct Case {
    Audio::Opening when;
    int opensAfterFrame;  // after FirstFrameShown, before any touch
  };
  for (const Case& c : {Case{Audio::Opening::AfterFirstFrame, 1}, Case{Audio::Opening::AtFirstTouch, 0}}) {
    const bool window = c.when == Audio::Opening::AfterFirstFrame;
    Audio::Reset();
    opens = 0;
    started.clear();
    Audio::Register("blip", std::vector<float>(10, 0.1f));
    Audio::Register("boom", std::vector<float>(30, 0.2f));
    UseFake();
    Audio::UseDevice(c.when);
    EXPECT_EQ(opens, 0) << window;
    Audio::Play("blip");
    EXPECT_TRUE(started.empty()) << window;
    Audio::FirstFrameShown();
    Audio::FirstFrameShown();
    EXPECT_EQ(opens, c.opensAfterFrame) << window;
    Audio::ResumeAtFirstTouch();
    Audio::ResumeAtFirstTouch();
    Audio::Play("boom");
    EXPECT_EQ(opens, 1) << window;
    EXPECT_EQ(started, std::vector<size_t>{30}) << window;
    EXPECT_EQ(Audio::Played(), (std::vector<std::string>{"blip", "boom"}));
  }
}

// A touch without a host asking for audio opens nothing.
TEST_F(AudioTest, AFirstTouchAloneOpensNothing) {
  UseFake();
  Audio::ResumeAtFirstTouch();
  Audio::FirstFrameShown();
  EXPECT_EQ(opens, 0);
}

// No device: one error line, then silence; an unknown sound: one error line per name.
TEST_F(AudioTest, FailuresAreOneLineEachAndThePlayGoesOn) {
  UseFake("no audio here");
  Audio::UseDevice();
  Audio::FirstFrameShown();
  EXPECT_EQ(errors(), 1);
  Audio::ResumeAtFirstTouch();
  Audio::Play("blip");
  EXPECT_EQ(opens, 1) << "a failed device is not tried again every touch";
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(errors(), 0);
  Audio::Play("whistle");
  Audio::Play("whistle");
  EXPECT_EQ(errors(), 1);
  EXPECT_EQ(Audio::Played(), (std::vector<std::string>{"blip", "whistle", "whistle"}));
}

// SDL's own device on its dummy driver: opens, mixes on its thread, closes.
TEST_F(AudioTest, SdlOutputOpensMixesAndCloses) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  eng::SdlAudioOutput out;
  ASSERT_EQ(out.Open(Audio::SampleRate), "");
  for (int i = 0; i < 12; ++i) out.Start(std::make_shared<const std::vector<float>>(4000, 0.5f));
  SDL_Delay(120);
  out.Close();
  EXPECT_EQ(out.Open(Audio::SampleRate), "") << "opens again after a close";
  out.Close();
}
