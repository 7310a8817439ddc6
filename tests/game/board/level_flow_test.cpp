#include <algorithm>
#include <limits>

#include "engine/platform/Device.h"
#include "game/scenes/GameFixture.h"

namespace {

using LevelFlow = GameFixture;

// Level 1 and 2 clear with one move (a 1 onto a 1); level 3 leaves two cards.
const std::vector<TestLevel> kLevels{
    {{"1 0 0", "0 0 0"}, {1}},
    {{"2 0 0", "0 0 0"}, {2}},
    {{"3 0 0", "0 0 0"}, {4, 1}},
    {{"0 0 0", "0 0 0"}, {5, 6}},
    {{"3 0 0", "0 0 0"}, {4, 4}},
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(LevelFlow, ClearReportsSavesOpensThePanelAndKeepsTheLock) {
  Start(kLevels, 1, true);
  Data::GameData->VIBRATE = true;
  Drag(0, 1, 0);
  Wait(0.6);
  EXPECT_TRUE(PanelActive());
  EXPECT_FALSE(Panel()->isCanInput);
  EXPECT_EQ(Count(Analytics(), "level_1_c"), 1);
  EXPECT_EQ(Data::GameData->CurrentLevel, 2);
  EXPECT_TRUE(Has(SaveText(), "\"CurrentLevel\":2"));
  EXPECT_TRUE(Has(SaveText(), "\"CurrentLevelStartDataSend\":false"));
  EXPECT_EQ(eng::Device::VibrationCount(), 1);
  EXPECT_FALSE(RestartControl()->IsUsable());
  Wait(2.1);  // three particle bursts, then the veil, the praise, the caption and the prompt
  EXPECT_TRUE(gm->IsCardMoving()) << "the lock stays on until the next stage";
  EXPECT_TRUE(Panel()->isCanInput);
  EXPECT_FALSE(Panel()->Praise().empty());
}

TEST_F(LevelFlow, PanelCatchesTapsAndLeadsOnToTheNextLevel) {
  Start(kLevels, 1, true);
  Drag(0, 1, 0);
  Wait(0.6);
  ASSERT_TRUE(PanelActive());
  Press("SKIP");  // behind the panel: ignored
  Wait(0.3);
  EXPECT_EQ(Data::GameData->CurrentLevel, 2);
  EXPECT_TRUE(PanelActive()) << "a tap before input opens is ignored";
  Wait(1.8);
  ASSERT_TRUE(Panel()->isCanInput);
  Tap({360, 200});
  EXPECT_TRUE(PanelActive()) << "the panel leaves behind the rising veil";
  Wait(0.12);
  EXPECT_EQ(Count(Analytics(), "level_2_s"), 1) << "the start goes out before the build";
  Wait(0.12);
  EXPECT_FALSE(PanelActive());
  ASSERT_TRUE(stage->HasStage());
  EXPECT_EQ(stage->HandNumbers(), (std::vector<int>{2}));
  EXPECT_EQ(stage->LevelDisplay->text(), "Level 2");
  EXPECT_FALSE(gm->IsCardMoving());
  EXPECT_EQ(gm->LastestNumber(), 0);
  EXPECT_EQ(gm->CurrentMovedPosition(), (BoardCoordinate{0, 0}));
}

TEST_F(LevelFlow, SettledWithEmptyHandUnlocksAndRecommendsRestart) {
  Start(kLevels, 5, true);
  Drag(0, 2, 0);
  EXPECT_TRUE(gm->IsCardMoving());
  EXPECT_TRUE(RestartControl()->IsUsable());
  EXPECT_TRUE(Pulsing()) << "no line clears any more, though the 4 left in the hand is on the board";
  Wait(0.15);
  EXPECT_FALSE(gm->IsCardMoving());
  Drag(0, 1, 0);  // merges into 5 beside the 3: two cards, empty hand
  Wait(0.55);  // settled at 0.5 s, the lock goes off 0.1 s later
  EXPECT_EQ(stage->BoardNumbers()[0], (std::vector<int>{3, 5, 0}));
  EXPECT_FALSE(PanelActive());
  EXPECT_TRUE(gm->IsCardMoving());
  Wait(0.15);
  EXPECT_FALSE(gm->IsCardMoving());
  EXPECT_TRUE(RestartControl()->IsUsable());
  EXPECT_TRUE(Pulsing());
  EXPECT_EQ(Count(Analytics(), "level_5_c"), 0);
  Wait(0.3);
  const float s = rt.Find("Restart")->transform().localScale().x;
  EXPECT_GT(s, 1.0f);
  EXPECT_LE(s, 1.1f);
}

TEST_F(LevelFlow, RestartReportsRebuildsAndDoesNotSave) {
  Start(kLevels, 3, true);
  Drag(0, 1, 0);
  Wait(0.2);
  const std::string saved = SaveText();
  Data::GameData->AmountPlayTime = 1234;  // would show in any save
  Press("Restart");
  EXPECT_EQ(Count(Analytics(), "level_3_r"), 1);
  EXPECT_FALSE(stage->HasStage());
  EXPECT_FALSE(RestartControl()->IsUsable());
  Wait(0.12);
  ASSERT_TRUE(stage->HasStage());
  EXPECT_EQ(stage->HandNumbers(), (std::vector<int>{4, 1}));
  EXPECT_EQ(stage->BoardNumbers()[0], (std::vector<int>{3, 0, 0}));
  EXPECT_EQ(SaveText(), saved);
  EXPECT_EQ(Data::GameData->CurrentLevel, 3);
}

TEST_F(LevelFlow, SkipSavesAtOnceAndMovesOn) {
  struct Case {
    bool startSent;
    int startEventsOf4;
  } cases[] = {{true, 0}, {false, 1}};
  for (const auto& c : cases) {
    FreshGame game(*this, kLevels, 3, true);
    eng::Runtime& local = game.rt;
    auto* s = local.Find("GameManager")->GetComponent<StageManager>();
    auto* g = local.Find("GameManager")->GetComponent<GameManager>();
    Data::GameData->CurrentLevelStartDataSend = c.startSent;
    g->LevelSkip();
    EXPECT_TRUE(Has(SaveText(), "\"CurrentLevel\":4"));
    EXPECT_FALSE(local.Find("SKIP")->GetComponent<eng::Button>()->enabled());
    EXPECT_TRUE(s->HasStage()) << "cleaned 0.1 s later";
    for (int i = 0; i < 7; ++i) local.Step(Dt);
    EXPECT_FALSE(s->HasStage());
    for (int i = 0; i < 7; ++i) local.Step(Dt);
    ASSERT_TRUE(s->HasStage());
    EXPECT_EQ(s->HandNumbers(), (std::vector<int>{5, 6}));
    EXPECT_TRUE(local.Find("SKIP")->GetComponent<eng::Button>()->enabled());
    EXPECT_EQ(Count(Analytics(), "level_3_c"), 0);
    EXPECT_EQ(Count(Analytics(), "level_4_s"), c.startEventsOf4) << "start flag " << c.startSent;
  }
}

// A skip tapped while a merge chain runs is taken at any step of the chain: the chain
// stops on the level it leaves (the clear it was heading for does not come), the level
// moves on once, and the next stage is built untouched by it.
class SkipInAChain : public GameFixture, public ::testing::WithParamInterface<double> {};

TEST_P(SkipInAChain, StopsTheChainAndMovesOn) {
  // A 2 dropped between the 2 and the 3 takes the 2, then the 3: one card, a clear.
  Start({{{"2 0 3"}, {2}}, {{"0 0 0"}, {7}}}, 1, true);
  Drag(0, 1, 0);
  Wait(GetParam());
  ASSERT_TRUE(gm->IsMerging());
  EXPECT_TRUE(rt.Find("SKIP")->GetComponent<eng::Button>()->IsInteractable());
  Press("SKIP");
  EXPECT_EQ(Data::GameData->CurrentLevel, 2) << "the skip is taken";
  EXPECT_FALSE(gm->IsMerging());
  Wait(1.5);
  EXPECT_EQ(Data::GameData->CurrentLevel, 2) << "moved on once";
  EXPECT_TRUE(Has(SaveText(), "\"CurrentLevel\":2"));
  EXPECT_FALSE(PanelActive());
  EXPECT_EQ(Count(Analytics(), "level_1_c"), 0);
  ASSERT_TRUE(stage->HasStage());
  EXPECT_EQ(stage->BoardNumbers(), (std::vector<std::vector<int>>{{0, 0, 0}}));
  EXPECT_EQ(stage->HandNumbers(), (std::vector<int>{7}));
  EXPECT_FALSE(gm->IsCardMoving()) << "the new stage takes cards";
}

// Right after the drop, during the first rise, at the second step.
INSTANTIATE_TEST_SUITE_P(LevelFlow, SkipInAChain, ::testing::Values(0.0, 0.3, 0.55));

// A move to another stage while a chain runs (here a continue) stops the chain: nothing
// of it acts on the new stage.
TEST_F(LevelFlow, CleaningStopsTheChainOfTheOldStage) {
  Start({{{"0 1 2"}, {1, 1}}, {{"1 0 0"}, {1, 2}}}, 1, true);
  Drag(0, 0, 0);
  ASSERT_TRUE(gm->IsMerging());
  Data::GameData->CurrentLevel = 2;
  gm->GoNext();
  Wait(0.12);
  ASSERT_TRUE(stage->HasStage());
  Wait(1.5);
  EXPECT_EQ(stage->BoardNumbers(), (std::vector<std::vector<int>>{{1, 0, 0}})) << "its card at (0, 0) is not raised";
  EXPECT_EQ(stage->HandNumbers(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(gm->IsCardMoving());
  EXPECT_EQ(gm->LastestNumber(), 0);
  EXPECT_FALSE(PanelActive());
  EXPECT_EQ(Count(Analytics(), "level_1_c"), 0);
}

TEST_F(LevelFlow, TutorialShowsOnLevelsOneAndTwoOnly) {
  struct Case {
    int level;
    bool shown;
  } cases[] = {{1, true}, {2, true}, {3, false}};
  for (const auto& c : cases) {
    FreshGame game(*this, kLevels, c.level, true);
    eng::Runtime& local = game.rt;
    auto* tutorial = local.Find("Tutorial")->GetComponent<Tutorial>();
    auto* s = local.Find("GameManager")->GetComponent<StageManager>();
    EXPECT_EQ(tutorial->HandVisible(), c.shown) << "level " << c.level;
    EXPECT_EQ(tutorial->IsShowTutorial(), c.shown);
    EXPECT_EQ(local.tweens().Count() > 0, c.shown) << "tile (1, 0) blinks";
    if (!c.shown) continue;
    const eng::Vec3 hand = local.Find("Hand")->transform().position();
    EXPECT_EQ(hand.z, -5);
    // The fingertip presses low on the card's right, clear of its number.
    EXPECT_NEAR(hand.x, s->HandCards.back()->transform().position().x + Tutorial::PressOffset.x, 1e-5);
    EXPECT_NEAR(hand.y, s->HandCards.back()->transform().position().y + Tutorial::PressOffset.y, 1e-5);
    for (int i = 0; i < 60; ++i) local.Step(Dt);  // pressing and sliding
    const eng::Vec3 target = s->Tiles[1][0]->transform().position();
    EXPECT_NEAR(local.Find("Hand")->transform().position().x, target.x + Tutorial::PressOffset.x, 1e-4);
    const eng::Vec3 card = s->HandCards[0]->transform().position();
    const eng::Vec3 p = eng::Camera::main()->WorldToScreenPoint(card);
    local.input().Push({eng::PointerEvent::Type::Down, {p.x, p.y}, 0, true});
    local.Step(Dt);
    EXPECT_FALSE(tutorial->HandVisible()) << "touching a card hides the hand";
    EXPECT_FALSE(tutorial->IsShowTutorial());
  }
}

TEST_F(LevelFlow, ClearingLevelTwoHidesTheHand) {
  Start(kLevels, 2, true);
  ASSERT_TRUE(TutorialSwitch()->IsShowTutorial());
  stage->HandCards[0]->isUsed(true);  // placed without touching it
  gm->MoveCardToNearestTile(*stage->HandCards[0]);  // no tile touched: nothing happens
  EXPECT_TRUE(TutorialSwitch()->IsShowTutorial());
  stage->HandCards[0]->isUsed(false);
  Drag(0, 1, 0);
  Wait(0.6);
  ASSERT_TRUE(PanelActive());
  EXPECT_FALSE(TutorialSwitch()->IsShowTutorial());
  EXPECT_FALSE(TutorialSwitch()->HandVisible());
}

TEST_F(LevelFlow, UnreadableTableShowsItsErrorAndBuildsNothing) {
  eng::Files::WriteText(resources / "LevelDesign.csv", "caption\nlevel 1\n,1,x,3,0");
  WriteSave(1, false);
  const std::string before = SaveText();
  Boot();
  Step(30);
  // The day is counted and saved once (no progress is made): the next start that day
  // sends no day events again.
  EXPECT_NE(SaveText(), before);
  EXPECT_TRUE(Has(SaveText(), "\"CurrentLevel\":1,"));
  EXPECT_TRUE(Has(SaveText(), "\"LatestDataSendDay\":\"2026-03-01 09:00:00\""));
  EXPECT_FALSE(stage->HasStage());
  auto* error = rt.Find("TableError");
  ASSERT_TRUE(error->activeInHierarchy());
  std::string line = error->GetComponent<eng::UIText>()->text();
  EXPECT_FALSE(line.empty());
  std::replace(line.begin(), line.end(), '\n', ' ');  // broken into lines to stay on screen
  bool logged = false;
  for (auto& l : eng::Log::Take()) logged |= l.error && l.text == line;
  EXPECT_TRUE(logged);
  EXPECT_TRUE(Analytics().empty() || Count(Analytics(), "level_1_s") == 0);
  EXPECT_FALSE(Has(SaveText(), "\"CurrentLevelStartDataSend\":true"));
  gm->LevelSkip();
  gm->LevelRestart();
  gm->GoNext();
  Step(20);
  EXPECT_FALSE(Has(SaveText(), "\"CurrentLevel\":2"));
  EXPECT_EQ(Data::GameData->CurrentLevel, 1);
}

// Skip, then restart or skip again before the next stage is built: one build only.
// Shipped levels showed it on 3 -> 4: the hand doubled and the old tiles stayed.
TEST_F(LevelFlow, NothingStartsASecondRebuildWhileOneIsPending) {
  enum class Second { PressRestart, CallRestart, CallSkip };
  for (Second second : {Second::PressRestart, Second::CallRestart, Second::CallSkip}) {
    FreshGame game(*this, kLevels, 3, true);
    eng::Runtime& local = game.rt;
    auto* s = local.Find("GameManager")->GetComponent<StageManager>();
    auto* g = local.Find("GameManager")->GetComponent<GameManager>();
    auto steps = [&local](int n) {
      for (int i = 0; i < n; ++i) local.Step(Dt);
    };
    // A move that settles uncleared makes restart usable.
    const eng::Vec3 from = s->HandCards[1]->transform().position();
    const eng::Vec3 onto = s->Tiles[2][1]->transform().position();
    auto screen = [](eng::Vec3 w) {
      const eng::Vec3 p = eng::Camera::main()->WorldToScreenPoint(w);
      return eng::Vec2{p.x, p.y};
    };
    local.input().Push({eng::PointerEvent::Type::Down, screen(from), 0, true});
    steps(1);
    local.input().Push({eng::PointerEvent::Type::Move, {screen(onto).x, screen(onto).y - Card::HoldOffset}, 0, true});
    steps(3);
    local.input().Push({eng::PointerEvent::Type::Up, eng::Input::mousePosition(), 0, true});
    steps(20);
    ASSERT_TRUE(local.Find("Restart")->GetComponent<LevelRestart>()->IsUsable());

    g->LevelSkip();
    for (auto& l : eng::Log::Take()) EXPECT_FALSE(l.error) << l.text;
    EXPECT_FALSE(local.Find("Restart")->GetComponent<LevelRestart>()->IsUsable()) << "restart is off once a skip starts";
    steps(2);
    if (second == Second::PressRestart) {
      const eng::Vec2 at = *eng::UI::ScreenCenterOf(*local.Find("Restart"));
      local.input().Push({eng::PointerEvent::Type::Down, at, 0, true});
      steps(1);
      local.input().Push({eng::PointerEvent::Type::Up, at, 0, true});
      steps(1);
    } else if (second == Second::CallRestart) {
      g->LevelRestart();
    } else {
      g->LevelSkip();
    }
    steps(5);  // past the skip's clean, before the build
    g->LevelRestart();  // refused too while the build is pending
    steps(30);
    ASSERT_TRUE(s->HasStage());
    EXPECT_EQ(Data::GameData->CurrentLevel, 4);
    EXPECT_EQ(s->HandNumbers(), (std::vector<int>{5, 6}));
    EXPECT_EQ(s->Cards.size(), 2u);
    EXPECT_EQ(local.FindComponents<Tile>().size(), 6u) << "one board of 3 x 2 tiles";
    EXPECT_EQ(Count(Analytics(), "level_4_r"), 0);
    EXPECT_EQ(Count(Analytics(), "level_3_r"), 0);
    // The stage plays on: once settled, a restart rebuilds it once.
    g->LevelRestart();
    steps(12);
    EXPECT_EQ(Count(Analytics(), "level_4_r"), 1);
    EXPECT_EQ(s->Cards.size(), 2u);
    EXPECT_EQ(local.FindComponents<Tile>().size(), 6u);
  }
}

// A skip within 0.1 s of a restart is taken: the restarted level is built, then the skip
// moves on from it to the next level, once; a restart during the skip stays refused.
TEST_F(LevelFlow, SkipRightAfterARestartBuildsTheRestartThenMovesOn) {
  for (int gap : {2, 4, 5}) {  // frames between the restart's tap and the skip's (5 frames: 0.083 s)
    FreshGame game(*this, kLevels, 3, true);
    eng::Runtime& local = game.rt;
    auto* s = game.stage;
    auto press = [&local](const char* name) {
      const eng::Vec2 at = *eng::UI::ScreenCenterOf(*local.Find(name));
      local.input().Push({eng::PointerEvent::Type::Down, at, 0, true});
      local.input().Push({eng::PointerEvent::Type::Up, at, 0, true});
    };
    game.gm->LevelRestart();
    game.Step(gap - 1);
    ASSERT_FALSE(s->HasStage()) << gap << ": the restart's build is still to come";
    press("SKIP");
    game.Step();
    EXPECT_EQ(Data::GameData->CurrentLevel, 4) << gap;
    EXPECT_TRUE(Has(SaveText(), "\"CurrentLevel\":4")) << gap;
    game.gm->LevelRestart();  // refused during the skip
    std::vector<std::vector<int>> hands;  // every stage seen built, in order
    for (int i = 0; i < 30; ++i) {
      game.Step();
      if (s->HasStage() && (hands.empty() || hands.back() != s->HandNumbers())) hands.push_back(s->HandNumbers());
    }
    EXPECT_EQ(hands, (std::vector<std::vector<int>>{{4, 1}, {5, 6}})) << gap;
    EXPECT_EQ(s->Cards.size(), 2u) << gap;
    EXPECT_EQ(local.FindComponents<Tile>().size(), 6u) << gap << ": one board of 3 x 2 tiles";
    EXPECT_EQ(Count(Analytics(), "level_3_r"), 1) << gap;
    EXPECT_EQ(Count(Analytics(), "level_4_r"), 0) << gap;
    EXPECT_TRUE(local.Find("SKIP")->GetComponent<eng::Button>()->enabled()) << gap;
  }
}

// Leaving a tutorial level by a skip or a restart hides the hand; a restart of the
// tutorial level shows it again, a skip to level 3 does not.
TEST_F(LevelFlow, LeavingATutorialLevelHidesTheHand) {
  struct Case {
    bool skip;
    bool shownAfter;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    FreshGame game(*this, kLevels, 2, true);
    eng::Runtime& local = game.rt;
    auto* tutorial = local.Find("Tutorial")->GetComponent<Tutorial>();
    auto* g = local.Find("GameManager")->GetComponent<GameManager>();
    ASSERT_TRUE(tutorial->HandVisible());
    if (c.skip)
      g->LevelSkip();
    else
      g->LevelRestart();
    EXPECT_FALSE(tutorial->HandVisible()) << (c.skip ? "skip" : "restart");
    for (int i = 0; i < 40; ++i) local.Step(Dt);
    EXPECT_EQ(tutorial->HandVisible(), c.shownAfter) << (c.skip ? "skip" : "restart");
    EXPECT_EQ(tutorial->IsShowTutorial(), c.shownAfter);
  }
}

// A record without a row (handed to the stage directly) is refused when it is built: no
// stage, no demonstration, and no tile read that is not there.
TEST_F(LevelFlow, TutorialLevelWithoutARowIsRefusedAndShowsNoHand) {
  Start(kLevels, 1, true);
  stage->CleanStage(1);
  Step();
  LevelData rowless = stage->MapData->LevelDatas[0];
  rowless.Row = 0;
  stage->MapData->LevelDatas[0] = rowless;
  TutorialSwitch()->IsShowTutorial(false);
  eng::Log::Take();
  stage->CreateLevelStage(1);
  EXPECT_FALSE(TutorialSwitch()->IsShowTutorial());
  EXPECT_FALSE(stage->HasStage());
  EXPECT_TRUE(stage->Tiles.empty());
  EXPECT_TRUE(rt.Find("TableError")->activeInHierarchy());
}

// A record no board can hold is refused when its level is built, and for that level
// only: one line naming it, the error on screen, no level start reported; Skip still
// moves on, and the levels around it are built and numbered as before.
TEST_F(LevelFlow, UnplayableRecordIsRefusedForItsLevelOnlyAndSkipMovesOn) {
  const TestLevel playable{{"1 0 0", "0 0 0"}, {1}};
  struct Case {
    const char* name;
    TestLevel second;
    std::string says;
  };
  const Case cases[] = {
      {"Col 6", {{"1 0 0 0 0 0"}, {1}}, "Col 6 outside 1..5"},
      {"Row 6", {{"1", "0", "0", "0", "0", "0"}, {1}}, "Row 6 outside 1..5"},
      {"65 cards", {{"0 0 0"}, std::vector<int>(65, 1)}, "CardNum holds 65 cards, more than 64"},
      {"a card merges could overflow", {{"0 0 0"}, {2147483647, 1}}, "CardNum card 1 is 2147483647, above 2147483646 (merging it could pass 2147483647)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshGame game(*this, {playable, c.second, playable}, 2, false);
    EXPECT_FALSE(game.stage->HasStage());
    std::vector<std::string> errors;
    for (auto& l : eng::Log::Take())
      if (l.error) errors.push_back(l.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "LevelDesign: level 2 (line 10): " + c.says);
    auto* error = game.rt.Find("TableError");
    EXPECT_TRUE(error->activeInHierarchy());
    EXPECT_EQ(game.rt.Find("LevelDisplay")->GetComponent<eng::UIText>()->text(), "Level 2");
    EXPECT_EQ(Count(Analytics(), "level_2_s"), 0);
    EXPECT_TRUE(Has(SaveText(), "\"LatestDataSendDay\":\"2026-03-01 09:00:00\"")) << "the day count saved";

    game.gm->LevelSkip();
    game.Step(30);
    ASSERT_TRUE(game.stage->HasStage());
    EXPECT_EQ(game.stage->HandNumbers(), std::vector<int>{1});
    EXPECT_FALSE(error->activeInHierarchy());
    EXPECT_EQ(Count(Analytics(), "level_3_s"), 1);
    EXPECT_TRUE(Has(SaveText(), "\"CurrentLevel\":3,"));
  }
}

// Cards of 0 and below are cards: the level builds and deals them.
TEST_F(LevelFlow, DeckCardsOfZeroAndBelowArePlayed) {
  Start({{{"1 0 0", "0 0 0"}, {0, -3, 1}}}, 1, true);
  ASSERT_TRUE(stage->HasStage());
  EXPECT_EQ(stage->HandNumbers(), (std::vector<int>{0, -3, 1}));
  EXPECT_FALSE(rt.Find("TableError")->activeInHierarchy());
}

// At the highest level number the counter stays put on a clear, so the stage on screen
// is not the record "before" the next level: cleaning it must still take every tile.
TEST_F(LevelFlow, ContinuingAtTheHighestLevelCleansTheWholeStage) {
  // Four records: the highest int gives record 3, the one below it record 2.
  Start({{{"0 0"}, {1}}, {{"0 0"}, {1}}, {{"1 0 0", "0 0 0"}, {1}}, {{"0 0"}, {1}}},
        std::numeric_limits<int>::max(), true);
  ASSERT_EQ(rt.FindComponents<Tile>().size(), 6u);
  Drag(0, 1, 0);
  Wait(3.2);  // the merge, then the panel's show
  ASSERT_TRUE(Panel()->isCanInput);
  EXPECT_EQ(Data::GameData->CurrentLevel, std::numeric_limits<int>::max());
  Tap({360, 200});
  Wait(0.5);
  ASSERT_TRUE(stage->HasStage());
  EXPECT_EQ(rt.FindComponents<Tile>().size(), 6u) << "the old board is gone, the same level is built anew";
  EXPECT_EQ(stage->HandNumbers(), (std::vector<int>{1}));
}

}  // namespace
