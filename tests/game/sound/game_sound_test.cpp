#include "game/sound/GameSound.h"

#include <gtest/gtest.h>

#include "engine/platform/Audio.h"

namespace {

// Upward zero crossings per second over the sound's first `seconds`: its pitch.
double Pitch(const std::vector<float>& s, double seconds) {
  const size_t n = std::min(s.size(), size_t(seconds * eng::Audio::SampleRate));
  int ups = 0;
  for (size_t i = 1; i < n; ++i) ups += s[i - 1] < 0 && s[i] >= 0;
  return ups / (double(n) / eng::Audio::SampleRate);
}

class GameSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Audio::Reset();
    GameSound::Enabled(true);
    GameSound::Prepare();
  }
  void TearDown() override {
    GameSound::Enabled(true);
    eng::Audio::Reset();
  }
};

}  // namespace

// Every cue has a short, audible sound that stays within full scale.
TEST_F(GameSoundTest, EveryCueHasAShortAudibleSound) {
  using C = GameSound::Cue;
  for (auto [cue, number] : {std::pair{C::PickUp, 0}, {C::Place, 0}, {C::Merge, 2}, {C::Merge, 9}, {C::Chain, 0},
                             {C::Clear, 0}, {C::Tap, 0}}) {
    const auto s = eng::Audio::Samples(GameSound::Name(cue, number));
    ASSERT_NE(s, nullptr) << GameSound::Name(cue, number);
    const double seconds = double(s->size()) / eng::Audio::SampleRate;
    EXPECT_GT(seconds, 0.01) << GameSound::Name(cue, number);
    EXPECT_LT(seconds, 1.5) << GameSound::Name(cue, number);
    float peak = 0;
    for (float v : *s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.05f) << GameSound::Name(cue, number);
    EXPECT_LE(peak, 1.0f) << GameSound::Name(cue, number);
  }
}

// A merge sounds higher the higher the number it reached, up to the top pitch, which
// larger numbers share.
TEST_F(GameSoundTest, MergePitchRisesWithTheNumberReached) {
  double last = 0;
  for (int n = 2; n <= GameSound::HighestMergePitch; ++n) {
    const double p = Pitch(*eng::Audio::Samples(GameSound::Name(GameSound::Cue::Merge, n)), 0.1);
    EXPECT_GT(p, last * 1.04) << "merge " << n;  // at least a semitone and a half above
    last = p;
  }
  EXPECT_EQ(GameSound::Name(GameSound::Cue::Merge, 40), GameSound::Name(GameSound::Cue::Merge, GameSound::HighestMergePitch));
}

// Switched off, nothing is played or recorded; switched on again, it is.
TEST_F(GameSoundTest, TheSwitchSilencesEveryCue) {
  GameSound::Enabled(false);
  GameSound::Play(GameSound::Cue::Tap);
  GameSound::Play(GameSound::Cue::Merge, 3);
  EXPECT_TRUE(eng::Audio::Played().empty());
  GameSound::Enabled(true);
  GameSound::Play(GameSound::Cue::Merge, 3);
  EXPECT_EQ(eng::Audio::Played(), (std::vector<std::string>{"merge 3"}));
}
