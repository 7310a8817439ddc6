#include "game/rules/ClearingMove.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "game/rules/Rules.h"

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

// A search cut short by its state limit knows nothing: it must neither show "no clearing
// line" (the player would restart a level that still clears) nor make up a move.
TEST(ClearingMove, ASearchStoppedByItsLimitIsNoAnswer) {
  struct LimitCase {
    std::string name;
    BoardState board;
    size_t stateLimit;
    enum { Move, None, Stopped } answer;
  };
  const std::vector<LimitCase> cases = {
      {"clears, limit room enough", Picture({". . .", ". 2 .", ". . 1"}, {1, 1, 2, 3}), 1000, LimitCase::Move},
      {"clears, no room for one state", Picture({". . .", ". 2 .", ". . 1"}, {1, 1, 2, 3}), 0, LimitCase::Stopped},
      {"chain of two, no room", Picture({"3 . 3", ". . ."}, {2, 1, 1}), 0, LimitCase::Stopped},
      // Each 1 pair makes a 2 beside only one of the two 2s: no line clears, but only a
      // search of the board's places shows it.
      {"cannot clear, searched in full", Picture({"2 . . 2"}, {1, 1}), 1000, LimitCase::None},
      {"cannot clear, no room to prove it", Picture({"2 . . 2"}, {1, 1}), 0, LimitCase::Stopped},
      // Proved dead from the numbers alone, before any state is stored.
      {"cannot clear, needs no state", Picture({"1 . 1", ". . ."}, {2, 3}), 0, LimitCase::None},
  };
  for (const LimitCase& c : cases) {
    switch (c.answer) {
      case LimitCase::Move: {
        const auto m = NextClearingMove(c.board, c.stateLimit);
        ASSERT_TRUE(m.has_value()) << c.name;
        EXPECT_EQ(m->number, c.board.Hand.at(m->handIndex)) << c.name;
        break;
      }
      case LimitCase::None:
        EXPECT_FALSE(NextClearingMove(c.board, c.stateLimit).has_value()) << c.name;
        break;
      case LimitCase::Stopped:
        EXPECT_THROW(NextClearingMove(c.board, c.stateLimit), std::runtime_error) << c.name;
        break;
    }
  }
}

// Asked a slice at a time, the search ends as it does in one go: the same answer after
// the same states, whatever the slice, and it pauses at the slice's size.
TEST(ClearingMove, ASearchInSlicesEndsAsOneInOneGo) {
  using Status = ClearingMoveSearch::Status;
  const std::vector<BoardState> boards = {
      Picture({". . .", ". 2 .", ". . 1"}, {1, 1, 2, 3}),
      Picture({". . . .", ". 1 . .", ". . 2 ."}, {1, 1, 2, 3, 1}),
      Picture({". . .", ". . ."}, {1, 1, 1, 1, 1, 1}),
      Picture({"2 . . 2"}, {1, 1}),  // no line clears
      // Some hundreds to thousands of states each; the last clears on no line.
      Picture({". . . #", ". . . .", ". . . .", ". . . ."}, {2, 3, 1, 2, 1, 2, 3, 3}),
      Picture({". 2 . .", "# . . .", ". . . .", ". . . ."}, {1, 1, 3, 1, 3, 1, 3, 2}),
      Picture({". . .", ". . .", ". . .", "1 . ."}, {2, 2, 1, 3, 1, 3, 2, 2}),
      Picture({". . 3", ". . .", ". . .", "# . ."}, {3, 2, 2, 1, 1, 1, 3}),
  };
  for (size_t i = 0; i < boards.size(); ++i) {
    ClearingMoveSearch whole(boards[i]);
    const Status want = whole.Step(SIZE_MAX);
    ASSERT_NE(want, Status::Searching) << i;
    for (size_t slice : {size_t{1}, size_t{7}, size_t{250}}) {
      ClearingMoveSearch sliced(boards[i]);
      size_t steps = 0, before = 0;
      Status got = Status::Searching;
      while (got == Status::Searching) {
        got = sliced.Step(slice);
        ++steps;
        // The slice, and the states on the path that the step finishes on its way back.
        ASSERT_LE(sliced.States(), before + slice + boards[i].Hand.size()) << i << " slice " << slice;
        before = sliced.States();
        ASSERT_LT(steps, 1'000'000u) << i;
      }
      EXPECT_EQ(got, want) << i << " slice " << slice;
      EXPECT_EQ(sliced.States(), whole.States()) << i << " slice " << slice;
      ASSERT_EQ(sliced.Move().has_value(), whole.Move().has_value()) << i;
      if (whole.Move()) {
        EXPECT_EQ(sliced.Move()->handIndex, whole.Move()->handIndex) << i;
        EXPECT_EQ(sliced.Move()->cell.x, whole.Move()->cell.x) << i;
        EXPECT_EQ(sliced.Move()->cell.y, whole.Move()->cell.y) << i;
      }
      if (slice == 1 && whole.States() > 1) EXPECT_GT(steps, 1u) << i;
    }
  }
}

}  // namespace
