/*
 * Follows the tutorial's pointing hand through one press, slide and drop, then checks what shows
 * and hides it. The cycle runs on scene time, so the first test samples it at chosen moments,
 * while the others go through the tutorial switch, the referee's card-moving flag and the scene
 * settings.
 */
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

}  // namespace
