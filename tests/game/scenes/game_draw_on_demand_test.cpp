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
    renderer = &DrawOffscreen();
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
  renderer->Invalidate();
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
      renderer->Invalidate();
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

// The frames that move draw only their changed rectangles over the kept frame; each must
// show what the whole frame shows. Every frame drawn is checked against a whole draw of
// the same state, which the next frame then builds on.
struct AnimatedScene {
  const char* name;
  int level;
  bool mostlyPartial;  // else it covers the screen (the clear panel's fade): whole frames are right
  void (*play)(GameDrawOnDemand& f);
};
void PrintTo(const AnimatedScene& s, std::ostream* os) { *os << s.name; }

class ChangedRectangles : public GameDrawOnDemand, public ::testing::WithParamInterface<AnimatedScene> {};

TEST_P(ChangedRectangles, ShowWhatAWholeFrameShows) {
  const AnimatedScene& c = GetParam();
  rt.SetScreen(270, 480);
  // Level 3 is cleared by the clear panel case's two drags.
  Start({{{"0 0", "0 1"}, {1, 2}, 8}, {{"0 0", "0 3"}, {1, 2}, 8}, {{"1 0", "0 0"}, {1, 2}, 8}}, c.level, true);
  if (c.level == 3) ASSERT_TRUE(Settle());
  int drawn = 0, partial = 0;
  long long smallest = -1;
  bool same = true;
  uint64_t seen = rt.FramesDrawn();
  afterStep = [&] {
    const eng::SdlRenderer::Stats st = renderer->stats();
    if (rt.FramesDrawn() == seen || !same) return;
    ++drawn;
    if (!st.wholeFrame) {
      ++partial;
      if (smallest < 0 || st.pixelsDrawn < smallest) smallest = st.pixelsDrawn;
    }
    const auto kept = renderer->CaptureFrame();
    renderer->Invalidate();
    rt.RenderNow();
    same = kept->pixels() == renderer->CaptureFrame()->pixels();
    EXPECT_TRUE(same) << "frame " << rt.clock().frameCount;
    seen = rt.FramesDrawn();
  };
  c.play(*this);
  afterStep = nullptr;
  EXPECT_GT(drawn, 30);
  EXPECT_GT(partial, c.mostlyPartial ? drawn / 2 : 0);
  if (c.mostlyPartial) EXPECT_LT(smallest, 270 * 480 / 8) << "no frame drew a small part only";
}

INSTANTIATE_TEST_SUITE_P(
    GameDrawOnDemand, ChangedRectangles,
    ::testing::Values(AnimatedScene{"tutorial_hand", 1, true, [](GameDrawOnDemand& f) { f.Wait(2.5); }},
                      AnimatedScene{"restart_pulse", 3, true,
                                    [](GameDrawOnDemand& f) {
                                      f.rt.Find("GameManager")->GetComponent<EventController>()->RecommendRestartButton();
                                      f.Wait(1.5);
                                    }},
                      AnimatedScene{"drag", 3, true,
                                    [](GameDrawOnDemand& f) {
                                      f.Hold(0, f.TileAt(1, 0)->transform().position());
                                      for (int i = 0; i < 30; ++i) {
                                        const eng::Vec2 at = eng::Input::mousePosition();
                                        f.Push(eng::PointerEvent::Type::Move, {at.x + 2, at.y - 1});
                                        f.Step();
                                      }
                                      f.Release();
                                      f.Wait(1);
                                    }},
                      AnimatedScene{"clear_panel", 3, false,
                                    [](GameDrawOnDemand& f) {
                                      f.Drag(0, 1, 0);
                                      f.Wait(1);
                                      f.Drag(0, 0, 0);
                                      f.Wait(1);
                                      EXPECT_TRUE(f.PanelActive());
                                      f.Wait(3);
                                    }}),
    [](const ::testing::TestParamInfo<AnimatedScene>& i) { return std::string(i.param.name); });

}  // namespace
