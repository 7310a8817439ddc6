/*
 * Drives the restart control of a running game scene through EventController and checks what a
 * player would see: whether it is usable, whether it pulses, and its scale. The scale is the
 * evidence for the pulse, which swells it above 1 and must leave it at exactly 1 once switched off
 * or cut. The looping tests build a FreshGame for each case, so one case's pulse cannot carry over
 * into the next.
 */
#include "engine/platform/Device.h"
#include "game/panels/EventController.h"
#include "game/scenes/GameFixture.h"

namespace {

using RestartControls = GameFixture;

const std::vector<TestLevel> kLevel{{{"0 0"}, {1}}};

TEST_F(RestartControls, SwitchRecommendAndOff) {
  Start(kLevel, 3, true);
  auto* events = rt.Find("GameManager")->GetComponent<EventController>();
  auto* restart = rt.Find("Restart");
  auto* recommend = restart->GetComponent<ButtonRecommend>();
  ASSERT_FALSE(RestartControl()->IsUsable());

  events->RecommendRestartButton();  // from off: usable and pulsing at once
  EXPECT_TRUE(RestartControl()->IsUsable());
  EXPECT_TRUE(recommend->IsPulsing());
  // No frame has run since the call, so the pulse has not moved the scale yet.
  EXPECT_EQ(restart->transform().localScale().x, 1.0f);
  events->LevelRestartButtonEvent(true);
  EXPECT_TRUE(recommend->IsPulsing()) << "switching on leaves the pulse running";
  Wait(0.4);
  const float mid = restart->transform().localScale().x;
  EXPECT_GT(mid, 1.0f);
  EXPECT_LT(mid, 1.1f);
  events->LevelRestartButtonEvent(false);
  EXPECT_FALSE(RestartControl()->IsUsable());
  EXPECT_FALSE(recommend->enabled());
  EXPECT_FALSE(recommend->IsPulsing());
  EXPECT_EQ(restart->transform().localScale().x, 1.0f) << "back to its rest scale when the pulse stops";
  events->RecommendRestartButton();
  EXPECT_EQ(restart->transform().localScale().x, 1.0f) << "the next pulse starts from 1";
  // Asked for while a pulse is already running: a second tween on the same transform would compete
  // for its scale.
  events->RecommendRestartButton();
  EXPECT_EQ(rt.tweens().CountFor(&restart->transform()), 1) << "one pulse at a time";
}

// Stopping every tween and a restart both cut the pulse; the control must not stay
// enlarged on the stages after it.
TEST_F(RestartControls, ACutPulseLeavesTheControlAtRest) {
  enum class Cut { StopEveryTween, Restart };
  for (Cut cut : {Cut::StopEveryTween, Cut::Restart}) {
    FreshGame game(*this, kLevel, 3, true);
    eng::Runtime& local = game.rt;
    auto* restart = local.Find("Restart");
    local.Find("GameManager")->GetComponent<EventController>()->RecommendRestartButton();
    for (int i = 0; i < 20; ++i) local.Step(Dt);
    // Proves the pulse has enlarged the control before the cut; one still at 1 would pass the
    // checks below without testing anything.
    ASSERT_GT(restart->transform().localScale().x, 1.01f);
    if (cut == Cut::StopEveryTween)
      local.tweens().KillAll();
    else
      local.Find("GameManager")->GetComponent<GameManager>()->LevelRestart();
    // The control gets twelve frames to settle, then must be at exactly 1 on all three axes.
    for (int i = 0; i < 12; ++i) local.Step(Dt);
    EXPECT_FALSE(restart->GetComponent<ButtonRecommend>()->IsPulsing());
    EXPECT_EQ(restart->transform().localScale(), (eng::Vec3{1, 1, 1})) << (cut == Cut::Restart ? "restart" : "stop");
  }
}

TEST_F(RestartControls, AutoStartPulsesWhenEnabled) {
  for (bool autoStart : {false, true}) {
    GameSceneSettings settings;
    settings.recommendAutoStart = autoStart;
    FreshGame game(*this, kLevel, 3, true, settings);
    eng::Runtime& local = game.rt;
    auto* recommend = local.Find("Restart")->GetComponent<ButtonRecommend>();
    // Enables the component directly instead of through EventController, so the setting alone
    // decides whether a pulse starts.
    recommend->enabled(true);
    EXPECT_EQ(recommend->IsPulsing(), autoStart);
  }
}

TEST_F(RestartControls, ClearShowOpensThePanelAndVibratesWhenOn) {
  for (bool on : {false, true}) {
    FreshGame game(*this, kLevel, 3, true);
    eng::Runtime& local = game.rt;
    Data::GameData->VIBRATE = on;
    local.Find("GameManager")->GetComponent<EventController>()->ClearShow();
    EXPECT_TRUE(local.Find("ClearPanel")->activeInHierarchy());
    // The case with vibration off runs first and expects 0, so the 1 in the second case comes from
    // its own ClearShow.
    EXPECT_EQ(eng::Device::VibrationCount(), on ? 1 : 0);
  }
}

}  // namespace
