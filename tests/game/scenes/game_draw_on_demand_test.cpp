#include <limits>

#include "engine/render/SdlRenderer.h"
#include "game/panels/EventController.h"
#include "game/scenes/GameFixture.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// The game scene as the window runs it: drawn only when its picture may have changed,
// on a small off-screen frame.
class GameDrawOnDemand : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    rt.SetScreen(180, 320);
    auto r = eng::SdlRenderer::CreateOffscreen(rt);
    renderer = r.get();
    rt.SetRenderer(std::move(r));
    rt.drawOnDemand = true;
  }
  // Frames until the runtime would sleep, at most `seconds` of them.
  bool Settle(double seconds = 10) {
    const double until = rt.clock().time + seconds;
    while (rt.SecondsUntilNextFrame() == 0 && rt.clock().time < until) Step();
    return rt.SecondsUntilNextFrame() > 0;
  }
  // Frames drawn over `seconds` of whole frames.
  int DrawnOver(double seconds) {
    const uint64_t before = rt.FramesDrawn();
    Wait(seconds);
    return int(rt.FramesDrawn() - before);
  }
  int FramesIn(double seconds) const { return int(std::lround(seconds / Dt)); }

  eng::SdlRenderer* renderer = nullptr;
};

// Past the tutorial, a board with two free cells and a hand of two.
const std::vector<TestLevel> kLevels{{{"0 0", "0 3"}, {1, 2}, 8}, {{"0 0", "0 3"}, {1, 2}, 8}, {{"0 0", "0 3"}, {1, 2}, 8}};

TEST_F(GameDrawOnDemand, AStillBoardDrawsNothingAndSleepsUntilTouched) {
  Start(kLevels, 3, true);
  ASSERT_TRUE(Settle()) << "the level's start never comes to rest";
  EXPECT_EQ(rt.SecondsUntilNextFrame(), kNever) << "nothing is timed on a still board";
  EXPECT_EQ(DrawnOver(10), 0);
  // What it keeps showing is the board as a full draw shows it.
  const auto kept = renderer->CaptureFrame();
  rt.RenderNow();
  EXPECT_EQ(kept->pixels(), renderer->CaptureFrame()->pixels());
  // A touch wakes it: the held card is drawn where the pointer takes it.
  Hold(0, TileAt(0, 0)->transform().position());
  EXPECT_EQ(rt.SecondsUntilNextFrame(), 0);
  Release();
  EXPECT_GT(DrawnOver(0.5), 0) << "the placed card is not drawn";
}

TEST_F(GameDrawOnDemand, TheTutorialHandsLoopDrawsEveryFrame) {
  Start(kLevels, 1, true);
  Wait(1);
  ASSERT_TRUE(rt.Find("Tutorial")->GetComponent<Tutorial>() != nullptr);
  EXPECT_EQ(DrawnOver(3), FramesIn(3));
  EXPECT_EQ(rt.SecondsUntilNextFrame(), 0);
}

TEST_F(GameDrawOnDemand, TheRestartPulseDrawsEveryFrameAndStopsWithIt) {
  Start(kLevels, 3, true);
  ASSERT_TRUE(Settle());
  auto* events = rt.Find("GameManager")->GetComponent<EventController>();
  events->RecommendRestartButton();
  ASSERT_TRUE(Pulsing());
  EXPECT_EQ(DrawnOver(2), FramesIn(2));
  events->LevelRestartButtonEvent(false);
  ASSERT_FALSE(Pulsing());
  EXPECT_TRUE(Settle(1));
  EXPECT_EQ(DrawnOver(2), 0);
}

// Through a whole level (drags, merges, the clear panel and the next level's deal),
// every frame the runtime skips still shows what a full draw of that frame shows.
TEST_F(GameDrawOnDemand, EveryFrameItSkipsShowsWhatAFullDrawWould) {
  Start({{{"0 0", "0 1"}, {1, 2}, 8}, {{"0 0", "0 3"}, {1, 2}, 8}, {{"1 0", "0 0"}, {1, 2}, 8}}, 3, true);
  int skipped = 0, checked = 0;
  auto check = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      const uint64_t before = rt.FramesDrawn();
      Step();
      if (rt.FramesDrawn() != before) continue;
      ++skipped;
      const auto kept = renderer->CaptureFrame();
      rt.RenderNow();
      ASSERT_EQ(kept->pixels(), renderer->CaptureFrame()->pixels()) << "frame " << rt.clock().frameCount;
      ++checked;
    }
  };
  check(120);
  Hold(0, TileAt(1, 0)->transform().position());
  check(2);
  Release();
  check(180);
  Drag(0, 0, 0);
  check(360);
  Tap({90, 160});
  check(360);
  EXPECT_GT(checked, 100) << "the level never came to rest";
}

}  // namespace
