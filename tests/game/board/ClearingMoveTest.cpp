#include "game/board/ClearingMove.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardPicture.h"
#include "game/board/Rules.h"

namespace {

struct Case {
  std::string name;
  BoardState start;
  bool clears;  // worked out by hand
};

// The hint's question on small boards: a move exactly when some line still clears, and
// a move that keeps it so; following the answers clears the board.
TEST(ClearingMove, AnswersExactlyWhenALineClearsAndFollowingItClears) {
  const std::vector<Case> cases = {
      {"one drop", Picture({"1 ."}, {1}), true},
      {"wrong number", Picture({"2 ."}, {1}), false},
      {"hole in the way", Picture({"1 # ."}, {1}), false},
      {"chain through the middle", Picture({"1 . 2"}, {1}), true},
      {"two ones on the ends, a 2 to come", Picture({"1 . 1"}, {2}), false},
      {"order matters", Picture({"1 .", ". ."}, {1, 2}), true},
      {"a full board of strangers", Picture({"1 3", "2 4"}, {1}), false},
      {"two loose ones and a two", Picture({". . ."}, {1, 1, 2}), true},
      {"3 x 3 with base cards", Picture({". . .", ". 2 .", ". . 1"}, {1, 1, 2, 3}), true},
  };
  for (const Case& c : cases) {
    BoardState b = c.start;
    std::optional<Solver::Move> m = NextClearingMove(b);
    ASSERT_EQ(m.has_value(), c.clears) << c.name;
    int moves = 0;
    while (m) {
      ASSERT_LT(m->handIndex, b.Hand.size()) << c.name;
      EXPECT_EQ(m->number, b.Hand[m->handIndex]) << c.name;
      ASSERT_TRUE(b.IsFree(m->cell)) << c.name;
      Rules::PlayHandCard(b, m->handIndex, m->cell);
      ++moves;
      if (b.Hand.empty()) break;
      m = NextClearingMove(b);
      ASSERT_TRUE(m.has_value()) << c.name << ": the line ran dry after " << moves << " moves";
    }
    if (c.clears) EXPECT_TRUE(Rules::IsCleared(b)) << c.name;
    if (c.clears) EXPECT_EQ(moves, int(c.start.Hand.size())) << c.name;
  }
}

// The one-line search agrees with the full one on whether a board clears (and on the
// count when the cap is 1), and its line replays to a clear.
TEST(ClearingMove, TheOneLineSearchAgreesWithTheFullOne) {
  const std::vector<BoardState> boards = {
      Picture({". . .", ". 2 .", ". . 1"}, {1, 1, 2, 3}),
      Picture({". . . .", ". 1 . .", ". . 2 ."}, {1, 1, 2, 3, 1}),
      Picture({". . .", ". . ."}, {1, 1, 1, 2, 3}),
      Picture({". . .", ". . ."}, {1, 1, 1, 1, 1, 1}),
      Picture({"1 . 1"}, {2}),
      Picture({"1 # 1", ". . ."}, {1, 2, 3}),
  };
  for (size_t i = 0; i < boards.size(); ++i) {
    Solver::Options lineOnly;
    lineOnly.solutionCap = 1;
    lineOnly.lineOnly = true;
    const Solver::Result a = Solver::Solve(boards[i], lineOnly), b = Solver::Solve(boards[i]);
    EXPECT_EQ(a.solvable, b.solvable) << i;
    EXPECT_EQ(a.solutions, b.solvable ? 1u : 0u) << i;
    if (!a.solvable) {
      EXPECT_TRUE(a.firstSolution.empty()) << i;
      continue;
    }
    BoardState replay = boards[i];
    ASSERT_EQ(a.firstSolution.size(), replay.Hand.size()) << i;
    for (const Solver::Move& m : a.firstSolution) {
      ASSERT_LT(m.handIndex, replay.Hand.size()) << i;
      ASSERT_EQ(replay.Hand[m.handIndex], m.number) << i;
      Rules::PlayHandCard(replay, m.handIndex, m.cell);
    }
    EXPECT_TRUE(Rules::IsCleared(replay)) << i;
  }
}

}  // namespace
