#include "game/panels/TableEndPanel.h"
#include "game/rules/Solver.h"
#include "game/scenes/GameFixture.h"
#include "game/scenes/GameSceneState.h"

namespace {

using Playthrough = GameFixture;

// Steps until `done` holds, at most `seconds` of game time.
template <class F>
bool StepUntil(GameFixture& f, F done, double seconds) {
  for (int i = 0; i < int(seconds * 60) && !done(); ++i) f.Step();
  return done();
}

// Plays every level by the solver's first solution through real pointer drags at the
// points the tools use, and continues through the clear panel with a tap (and after the
// last level through the end-of-table panel).
TEST_F(Playthrough, ThreeLevelsThroughDragsAndTheClearPanel) {
  Start({{{"1 0 0", "0 0 0"}, {1, 2}},             // 1 onto 1 makes 2, then the 2 joins it
         {{"0 2 _", "3 0 0"}, {2, 4}},             // a chain and a second placement
         {{"0 0", "0 0"}, {1, 1, 2, 3}}},          // an empty board
        1, false);
  for (int level = 1; level <= 3; ++level) {
    ASSERT_TRUE(stage->HasStage()) << "level " << level;
    const Solver::Result plan = Solver::Solve(stage->Board());
    ASSERT_TRUE(plan.solvable) << "level " << level;
    for (const auto& move : plan.firstSolution) {
      ASSERT_TRUE(StepUntil(*this, [&] { return !gm->IsCardMoving(); }, 5)) << "level " << level;
      const auto points = GameSceneState::DragPoints(int(move.handIndex), move.cell.x, move.cell.y);
      ASSERT_TRUE(points.has_value());
      ASSERT_EQ(stage->HandCards[move.handIndex]->Number(), move.number);
      Push(eng::PointerEvent::Type::Down, points->first);
      Step();
      Push(eng::PointerEvent::Type::Move, points->second);
      Step(3);
      Push(eng::PointerEvent::Type::Up, points->second);
      Step();
      ASSERT_TRUE(stage->Board().HasCard(move.cell)) << "level " << level << ": the card was placed";
    }
    ASSERT_TRUE(StepUntil(*this, [&] { return PanelActive() && Panel()->isCanInput; }, 5)) << "level " << level;
    EXPECT_EQ(stage->Cards.size(), 1u);
    Tap({360, 640});
    if (level == 3) {  // the table's last level: its end panel holds the wrap until a tap
      auto* end = rt.Find("TableEnd")->GetComponent<TableEndPanel>();
      ASSERT_TRUE(StepUntil(*this, [&] { return end->CanInput(); }, 2));
      Tap({360, 640});
    }
    ASSERT_TRUE(StepUntil(*this, [&] { return !PanelActive() && stage->HasStage() && !gm->IsCardMoving(); }, 1))
        << "level " << level;
  }
  EXPECT_EQ(Data::GameData->CurrentLevel, 4);
  EXPECT_EQ(stage->LevelDisplay->text(), "Level 4");
  std::vector<std::string> levelEvents;
  for (auto& e : Analytics())
    if (e.rfind("level_", 0) == 0) levelEvents.push_back(e);
  EXPECT_EQ(levelEvents, (std::vector<std::string>{"level_1_s", "level_1_c", "level_2_s", "level_2_c", "level_3_s",
                                                   "level_3_c", "level_4_s"}));
  EXPECT_NE(SaveText().find("\"CurrentLevel\":4"), std::string::npos);
  EXPECT_NE(SaveText().find("\"CurrentLevelStartDataSend\":true"), std::string::npos);
  EXPECT_EQ(stage->HandNumbers(), (std::vector<int>{1, 2})) << "the table repeats: level 4 is record 1";
}

}  // namespace
