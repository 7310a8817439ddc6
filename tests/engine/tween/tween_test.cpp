/*
 * Checks the values, loops, callbacks and stopping of tweens by stepping frames of 0.05 s and
 * reading the target back. A tween call registers with the runtime's manager and returns a handle
 * for chained settings; frames then move the value, and the manager's count shows which tweens
 * still run. Group starts at 0, so during a fade to 1 its alpha equals the eased progress. A tween
 * that is stopped or loses its target ends without its completion callback.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/tween/Tweens.h"

using eng::Ease;
using eng::LoopType;
using eng::Runtime;
namespace tween = eng::tween;

namespace {
constexpr double kDt = 0.05;  // 20 frames a second keeps the sample times exact

// A target with an alpha, like a UI group.
struct Group : eng::Component {
  float a = 0;
  float alpha() const { return a; }
  void alpha(float v) { a = v; }
};

struct TweenTest : ::testing::Test {
  Runtime rt;
  eng::GameObject* obj = nullptr;
  Group* group = nullptr;
  void SetUp() override {
    eng::Log::Quiet(true);
    obj = rt.CreateObject("target");
    group = obj->AddComponent<Group>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Step(kDt);
  }
};
}  // namespace

TEST_F(TweenTest, ValuesAtChosenTimesForLinearAndOutQuad) {
  struct Case {
    Ease ease;
    int frames;
    float expected;
  };
  // OutQuad is 1 - (1 - t)^2: after 5 of 20 frames t is 0.25 and the value is 1 - 0.5625 = 0.4375.
  // The last row runs 10 frames past the end, where the value stays at 1.
  const Case cases[] = {
      {Ease::Linear, 0, 0.0f},  {Ease::Linear, 5, 0.25f},  {Ease::Linear, 10, 0.5f},  {Ease::Linear, 20, 1.0f},
      {Ease::OutQuad, 5, 0.4375f}, {Ease::OutQuad, 10, 0.75f}, {Ease::OutQuad, 20, 1.0f}, {Ease::Linear, 30, 1.0f},
  };
  for (const Case& c : cases) {
    Runtime local;
    auto* g = local.CreateObject("g")->AddComponent<Group>();
    tween::Fade(*g, 1.0f, 1.0f).SetEase(c.ease);
    for (int i = 0; i < c.frames; ++i) local.Step(kDt);
    EXPECT_NEAR(g->alpha(), c.expected, 1e-4) << "frames " << c.frames;
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  tween::Fade(*group, 1.0f, 1.0f);
  Frames(10);
  EXPECT_NEAR(group->alpha(), 0.75f, 1e-4);
}

TEST_F(TweenTest, StartValueIsSetAtOnce) {
  group->alpha(0.3f);
  // From replaces the current 0.3 as the start before any frame runs. Five frames are half of the
  // 0.5 s, so the fade from 1 to 0 is then at 0.5.
  tween::Fade(*group, 0.0f, 0.5f).From(1.0f).SetEase(Ease::Linear);
  EXPECT_EQ(group->alpha(), 1.0f);
  Frames(5);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-4);
}

TEST_F(TweenTest, YoyoGoesBackAndForthWithoutEnd) {
  tween::Fade(*group, 1.0f, 0.25f).From(0.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // One leg takes 5 frames of 0.2 each, so frame 6 is already on the way back and frame 11 begins
  // the third leg.
  const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.2f};
  for (float e : expected) {
    Frames(1);
    EXPECT_NEAR(group->alpha(), e, 1e-4);
  }
  Frames(200);
  EXPECT_EQ(rt.tweens().Count(), 1);
}

TEST_F(TweenTest, RestartLoopJumpsBackToTheStart) {
  auto& t = obj->transform();
  // The speed is -36 degrees a second: 2.5 s gives -90, and 13 s gives -468, which is -108 once
  // the full turn is taken off.
  tween::Rotate(t, {0, 0, -360}, 10.0f).SetRelative().SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  Frames(50);  // 2.5 s
  EXPECT_NEAR(t.localEulerAngles().z, -90.0f, 1e-2);
  Frames(210);  // 13 s: one full turn and a quarter
  EXPECT_NEAR(t.localEulerAngles().z, -108.0f, 1e-1);
}

TEST_F(TweenTest, ScalePulseAndCompletionCallback) {
  int done = 0;
  // The two loops are the way up and the way back, 12 frames each, so the callback comes after
  // frame 24 and not at the peak.
  tween::Scale(obj->transform(), 1.1f, 0.6f).From(1.0f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
  Frames(12);
  EXPECT_NEAR(obj->transform().localScale().x, 1.1f, 1e-4);
  EXPECT_EQ(done, 0);
  Frames(12);
  EXPECT_NEAR(obj->transform().localScale().x, 1.0f, 1e-4);
  EXPECT_EQ(done, 1);
  Frames(5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(rt.tweens().Count(), 0);
}

TEST_F(TweenTest, StopAllAndStopByTargetStopWithoutCompleting) {
  int completions = 0;
  auto* other = rt.CreateObject("other")->AddComponent<Group>();
  tween::Fade(*group, 1.0f, 1.0f).OnComplete([&] { ++completions; });
  tween::Fade(*other, 1.0f, 1.0f).OnComplete([&] { ++completions; });
  tween::Scale(obj->transform(), 2.0f, 1.0f).OnComplete([&] { ++completions; });
  Frames(4);
  const float frozen = group->alpha();
  // Kill matches the exact target. The scale tween belongs to the transform and not to the group,
  // so it keeps running along with the other fade.
  EXPECT_EQ(tween::Kill(group), 1);
  EXPECT_EQ(rt.tweens().Count(), 2);
  EXPECT_EQ(tween::KillAll(), 2);
  Frames(40);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(group->alpha(), frozen) << "a stopped value stays where it was";
}

TEST_F(TweenTest, DestroyedTargetStopsItsTween) {
  int completions = 0;
  tween::Fade(*group, 1.0f, 0.2f).OnComplete([&] { ++completions; });
  rt.Destroy(obj);
  // The tween would have finished after 4 frames, so 10 leave time for a wrong callback to show.
  Frames(10);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(rt.tweens().Count(), 0);
}

TEST_F(TweenTest, CallbackThatStopsEverythingOrDestroysItsTargetIsSafe) {
  auto* other = rt.CreateObject("other")->AddComponent<Group>();
  tween::Fade(*group, 1.0f, 0.1f).OnComplete([&] {
    tween::KillAll();
    // The group goes with its object at once, so the tick must not touch this target after the
    // callback returns.
    rt.DestroyImmediate(obj);
  });
  tween::Fade(*other, 1.0f, 0.1f);  // completes in the same tick, after the first was handled
  // Frame 1 leaves both fades at 0.75. On frame 2 the first one completes and its callback stops
  // the other short of 1.
  Frames(5);
  EXPECT_EQ(rt.tweens().Count(), 0);
  EXPECT_LT(other->alpha(), 1.0f) << "stopped by the first callback before it finished";
}

TEST_F(TweenTest, SettingsOnAnEndedTweenAreHarmless) {
  auto ref = tween::Fade(*group, 1.0f, 0.05f);
  Frames(2);
  EXPECT_FALSE(ref.IsActive());
  // The handle outlives its tween, so these calls must change nothing; asking for endless loops
  // must not revive it.
  ref.SetEase(Ease::Linear).SetLoops(-1).OnComplete([] {}).Kill();
  EXPECT_EQ(rt.tweens().Count(), 0);
}

// A setter that throws anything ends its own tween with one line; the tick is left
// whole, so the tweens that finish afterwards are swept, not stored for ever.
TEST_F(TweenTest, AThrowingSetterEndsOnlyItsTweenAndFinishedOnesAreSwept) {
  // Built by hand so that the setter itself can throw. It is added first, ahead of the tween that
  // has to keep moving.
  eng::TweenManager::Setup bad;
  bad.target = group;
  bad.duration = 1;
  bad.set = [](const std::array<float, 4>&) { throw 42; };
  rt.tweens().Add(bad);
  auto* other = rt.CreateObject("other")->AddComponent<Group>();
  tween::Fade(*other, 1.0f, 0.5f);
  eng::Log::Take();
  Frames(2);
  const auto lines = eng::Log::Take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "tween failed: unknown error");
  EXPECT_GT(other->alpha(), 0.0f) << "the other tween moved on";
  // Each of these needs only 2 frames. Stored is checked besides Count, because ended tweens could
  // still take up room after they stop counting as running.
  for (int i = 0; i < 200; ++i) tween::Fade(*group, 1.0f, 0.1f);
  Frames(20);
  EXPECT_EQ(rt.tweens().Count(), 0);
  EXPECT_EQ(rt.tweens().Stored(), 0u) << "finished tweens are swept";
}
