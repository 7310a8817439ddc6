#include "game/panels/RestartVerdict.h"

#include <fstream>
#include <sstream>

#include "game/level/CSVtoData.h"
#include "game/panels/Hint.h"
#include "game/rules/BoardState.h"
#include "game/rules/Rules.h"
#include "game/rules/Solver.h"
#include "game/scenes/GameFixture.h"

namespace {

std::string ShippedText() {
  std::ifstream in(std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::vector<LevelData>& Shipped() {
  static const std::vector<LevelData> levels = CSVtoData::ParseLevelsInfo(ShippedText(), "LevelDesign");
  return levels;
}

// Levels of the shipped table from every stage, the ones players met the lie on among them
// (6 right after its right first move, 200 while Hint shows the winning move).
const std::vector<int> kSample = {6, 12, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200};

class RestartVerdictFixture : public GameFixture {
 public:
  void Play(int level) {
    eng::Files::WriteText(resources / "LevelDesign.csv", ShippedText());
    WriteSave(level, true);
    Boot();
  }
  RestartVerdict* Verdict() const { return rt.Find("GameManager")->GetComponent<RestartVerdict>(); }
  // Until the move has resolved and the verdict is in.
  void Settle() {
    for (int i = 0; i < 1200 && (gm->IsCardMoving() || gm->Animating() || Verdict()->Deciding()); ++i) Step();
  }
  void Play(const Solver::Move& m) {
    Drag(int(m.handIndex), m.cell.x, m.cell.y);
    Settle();
  }
};

class OnTheWinningLine : public RestartVerdictFixture, public ::testing::WithParamInterface<int> {};

// Every position on a clearing line keeps the restart control still, whatever the board
// shows: the verdict found the line.
TEST_P(OnTheWinningLine, RestartNeverPulses) {
  const int level = GetParam();
  Play(level);
  const auto line = Solver::Solve(BoardState::FromLevel(Shipped().at(size_t(level) - 1))).firstSolution;
  ASSERT_FALSE(line.empty());
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    Play(line[i]);
    ASSERT_EQ(stage->Board().Hand.size(), line.size() - i - 1) << "move " << i + 1 << " was placed";
    EXPECT_FALSE(Pulsing()) << "level " << level << ", after move " << i + 1;
    EXPECT_FALSE(Verdict()->DumpValue()["lost"].get<bool>());
  }
  Play(line.back());
  EXPECT_TRUE(PanelActive()) << "the line clears";
}

INSTANTIATE_TEST_SUITE_P(Shipped, OnTheWinningLine, ::testing::ValuesIn(kSample));

// The sample holds the fault: on these same lines the board's look alone (no hand number
// on it) says "lost" on positions that go on to clear.
TEST(RestartVerdictSample, TheBoardsLookAloneWouldPulseOnTheseWinningLines) {
  int lies = 0;
  for (int level : kSample) {
    BoardState b = BoardState::FromLevel(Shipped().at(size_t(level) - 1));
    const auto line = Solver::Solve(b).firstSolution;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      Rules::PlayHandCard(b, line[i].handIndex, line[i].cell);
      lies += Rules::IsRestartRecommended(b);
    }
  }
  EXPECT_GT(lies, 0);
}

class AfterALosingMove : public RestartVerdictFixture, public ::testing::WithParamInterface<int> {};

// A first move after which no line clears makes the control pulse once the verdict is in,
// and Hint says the same: no way to clear from here.
TEST_P(AfterALosingMove, RestartPulsesAndHintAgrees) {
  const int level = GetParam();
  const BoardState start = BoardState::FromLevel(Shipped().at(size_t(level) - 1));
  const Solver::Measures m = Solver::Measure(start, {});
  if (m.losingFirstMoves.empty()) GTEST_SKIP() << "no first move of level " << level << " loses";
  Play(level);
  Play(m.losingFirstMoves.front());
  EXPECT_TRUE(Pulsing()) << "level " << level;
  const auto verdict = Verdict()->DumpValue();
  EXPECT_TRUE(verdict["lost"].get<bool>());
  EXPECT_FALSE(verdict["byTheBoard"].get<bool>()) << "the search settled it";
  Press("Hint");
  for (int i = 0; i < 600 && rt.Find("Hint")->GetComponent<Hint>()->Thinking(); ++i) Step();
  EXPECT_TRUE(rt.Find("Hint")->GetComponent<Hint>()->NoClearShown());
}

INSTANTIATE_TEST_SUITE_P(Shipped, AfterALosingMove, ::testing::ValuesIn(kSample));

struct LookCase {
  std::vector<int> deck;
  bool lost;
};
void PrintTo(const LookCase& c, std::ostream* out) { *out << (c.lost ? "no hand number on the board" : "one on it"); }
class RestartVerdictFallback : public RestartVerdictFixture, public ::testing::WithParamInterface<LookCase> {};

// A board the search cannot take (numbers past its reach) is judged by its look, as the
// control always judged it: lost when no hand number shows on the board.
TEST_P(RestartVerdictFallback, ABoardTheSearchCannotTakeIsJudgedByItsLook) {
  Start({{{"0 0 0"}, GetParam().deck, 251}}, 1, true);
  Drag(0, 0, 0);
  Settle();
  const auto verdict = Verdict()->DumpValue();
  EXPECT_TRUE(verdict["byTheBoard"].get<bool>());
  EXPECT_EQ(verdict["lost"].get<bool>(), GetParam().lost);
  EXPECT_EQ(Pulsing(), GetParam().lost);
}

INSTANTIATE_TEST_SUITE_P(Look, RestartVerdictFallback,
                         ::testing::Values(LookCase{{250, 250, 1}, false}, LookCase{{250, 1}, true}));

}  // namespace
