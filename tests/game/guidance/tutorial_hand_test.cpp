#include <cmath>
#include <cstdlib>

#include "engine/render/SdlRenderer.h"
#include "engine/time/Scheduler.h"
#include "game/guidance/Hand.h"
#include "game/scenes/GameFixture.h"

namespace {

using TutorialHand = GameFixture;

const std::vector<TestLevel> kLevels{{{"0 0 0 0", "0 0 0 0"}, {1, 2}}};

TEST_F(TutorialHand, CyclePressesSlidesAndLetsGo) {
  Start(kLevels, 1, true);
  auto* hand = rt.Find("Hand")->GetComponent<Hand>();
  // The given z values 3 and 7 are replaced by -5 in both points; x and y are kept.
  hand->SetMovePosition({0, 0, 3}, {3, 0, 7});
  EXPECT_EQ(hand->StartPosition, (eng::Vec3{0, 0, -5}));
  EXPECT_EQ(hand->TargetPosition, (eng::Vec3{3, 0, -5}));
  // Let the running cycle come round to its start with the new points.
  Wait(1.65);
  const auto* image = hand->HandImage.get();
  ASSERT_TRUE(image->enabled());
  // The waits add up from the cycle's start: 0.35, 0.65, 0.95 and 1.35 s. Changing one shifts the
  // later samples.
  Wait(0.35);  // pressing, not sliding yet
  EXPECT_EQ(image->sprite(), hand->Press);
  EXPECT_FALSE(hand->isNeedToMove());
  Wait(0.3);  // sliding for a few frames at 10 units a second
  EXPECT_TRUE(hand->isNeedToMove());
  EXPECT_LT(hand->transform().position().x, 3);
  Wait(0.3);  // 3 units take 0.3 s: arrived, waiting
  EXPECT_FALSE(hand->isNeedToMove());
  EXPECT_EQ(hand->transform().position(), hand->TargetPosition);
  Wait(0.4);
  EXPECT_EQ(image->sprite(), hand->Drop);
}

TEST_F(TutorialHand, SwitchStartsOnceAndHidesWhenTheRefereeMovesACard) {
  Start(kLevels, 1, true);
  Tutorial* t = TutorialSwitch();
  ASSERT_TRUE(t->HandVisible());
  // Counted before the repeated switch-on, since a second start would add a scheduled sequence.
  const size_t sequences = rt.scheduler().Count();
  t->IsShowTutorial(true);
  EXPECT_EQ(rt.scheduler().Count(), sequences) << "already on: not started again";
  gm->IsCardMoving(true);
  Step();
  EXPECT_FALSE(t->HandVisible());
  EXPECT_TRUE(t->IsShowTutorial()) << "the flag is not changed by the hand";
  EXPECT_EQ(rt.Find("Hand")->transform().position(), rt.Find("Hand")->GetComponent<Hand>()->StartPosition);
}

TEST_F(TutorialHand, SwitchedOffInTheSceneShowsNothing) {
  GameSceneSettings settings;
  settings.tutorialUse = false;
  Start(kLevels, 1, true, settings);
  EXPECT_FALSE(TutorialSwitch()->HandVisible());
  EXPECT_FALSE(TutorialSwitch()->IsShowTutorial());
  EXPECT_FALSE(TileAt(1, 0)->BaseCover->enabled());
  EXPECT_EQ(rt.tweens().Count(), 0);
}

// Level 2 as shipped: a 1 and a 2 on the board with a free tile between, a 1 in the hand.
// While the demonstration presses on the hand card, its number reads: the pixels of the
// number and around it are those of the same frame without the hand. The hand still
// presses on the card, and slides onto the blinking tile.
TEST_F(TutorialHand, TheHandLeavesTheCardsNumberToRead) {
  Start({{{"1 0 0"}, {1}}, {{"1 0 2"}, {1}}}, 2, true);
  eng::SdlRenderer& r = DrawOffscreen();
  auto* hand = rt.Find("Hand")->GetComponent<Hand>();
  Card* card = stage->HandCards.at(0).get();
  const eng::Vec3 centre = card->transform().position();
  const eng::Vec3 start = hand->StartPosition;
  EXPECT_LT(std::abs(start.x - centre.x), 0.5f) << "the fingertip is on the card";
  EXPECT_LT(std::abs(start.y - centre.y), 0.5f) << "the fingertip is on the card";
  const eng::Vec3 tile = TileAt(1, 0)->transform().position();
  EXPECT_LT(std::abs(hand->TargetPosition.x - tile.x), 0.5f) << "it slides onto the blinking tile";
  EXPECT_LT(std::abs(hand->TargetPosition.y - tile.y), 0.5f) << "it slides onto the blinking tile";

  // A frame as pixels (rows from the top), and the pixel at a screen point.
  auto render = [&] {
    rt.RenderNow();
    return r.CaptureFrame();
  };
  auto at = [](const eng::Sprite& f, int x, int y) {
    return f.pixels().at(size_t(f.height() - 1 - y) * size_t(f.width()) + size_t(x));
  };
  // The number's ink: the pixels of the card's middle that differ from its body, with
  // two pixels around them, in a frame without the hand.
  hand->HandImage->enabled(false);
  const auto bare = render();
  hand->HandImage->enabled(true);
  const eng::Vec2 low = ScreenOf(centre + eng::Vec3{-0.38f, -0.38f, 0});
  const eng::Vec2 high = ScreenOf(centre + eng::Vec3{0.38f, 0.38f, 0});
  const uint32_t body = at(*bare, int(low.x), int(high.y));
  std::vector<std::pair<int, int>> ink;
  for (int y = int(low.y); y <= int(high.y); ++y)
    for (int x = int(low.x); x <= int(high.x); ++x) {
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) near = at(*bare, x + dx, y + dy) != body;
      if (near) ink.push_back({x, y});
    }
  ASSERT_GT(ink.size(), 100u) << "the card shows its number";

  // At its start, pressing or about to: the hand spends 0.9 s of each 1.6 s cycle there.
  // On its way up to the tile it passes the card's side for a few frames.
  int resting = 0, pressed = 0;
  for (int frame = 0; frame < 100; frame += 2) {  // one cycle is 96 frames
    eng::SpriteRenderer* image = hand->HandImage.get();
    const bool visible = TutorialSwitch()->HandVisible();
    if (visible && hand->transform().position() == hand->StartPosition) {
      ++resting;
      pressed += image->sprite() == hand->Press;
      const auto with = render();
      image->enabled(false);
      const auto without = render();
      image->enabled(true);
      int covered = 0;
      for (auto [x, y] : ink) covered += at(*with, x, y) != at(*without, x, y);
      EXPECT_EQ(covered, 0) << "frame " << frame << (image->sprite() == hand->Press ? ", pressing" : "");
    }
    Step(2);
  }
  EXPECT_GT(resting, 20) << "the demonstration ran";
  EXPECT_GT(pressed, 5) << "it pressed";
}

}  // namespace
