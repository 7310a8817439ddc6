#include "game/board/Solver.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "game/board/Rules.h"

namespace {

struct TinyLevel {
  std::string name;
  BoardState start;
  uint32_t solutions;  // counted by hand
  int32_t finalNumber;
};

TEST(Solver, CountsClearingSequencesOfTinyLevels) {
  const std::vector<TinyLevel> cases = {
      {"tutorial drop", Picture({"1 ."}, {1}), 1, 2},
      {"wrong number", Picture({"2 ."}, {1}), 0, 0},
      // First 1 on the left or right end: one follow-up; in the middle: two.
      {"two loose ones", Picture({". . ."}, {1, 1}), 4, 2},
      // 1 beside the base 1 then 2 beside it (2 x 2); or 2 on the far corner first and
      // the 1 between both (2).
      {"order matters", Picture({"1 .", ". ."}, {1, 2}), 6, 3},
      {"hole in the way", Picture({"1 # ."}, {1}), 0, 0},
      {"chain through the middle", Picture({"1 . 2"}, {1}), 1, 3},
  };
  for (const auto& c : cases) {
    const Solver::Result r = Solver::Solve(c.start);
    EXPECT_EQ(r.solutions, c.solutions) << c.name;
    EXPECT_EQ(r.solvable, c.solutions > 0) << c.name;
    EXPECT_TRUE(r.complete) << c.name;
    if (r.solvable) EXPECT_EQ(r.finalNumber, c.finalNumber) << c.name;
  }
}

TEST(Solver, FirstSolutionReplaysToAClearInHandOrder) {
  const BoardState start = Picture({"1 .", ". ."}, {1, 2});
  const Solver::Result r = Solver::Solve(start);
  ASSERT_EQ(r.firstSolution.size(), 2u);
  // Hand card 0 (the 1) first, onto the first cell in row order that still clears.
  EXPECT_EQ(r.firstSolution[0].handIndex, 0u);
  EXPECT_EQ(r.firstSolution[0].cell, (BoardCoordinate{1, 0}));
  EXPECT_EQ(r.firstSolution[1].cell, (BoardCoordinate{0, 0}));
  BoardState b = start;
  for (const auto& m : r.firstSolution) {
    EXPECT_EQ(b.Hand.at(m.handIndex), m.number);
    Rules::PlayHandCard(b, m.handIndex, m.cell);
  }
  EXPECT_TRUE(Rules::IsCleared(b));
}

TEST(Solver, HandIndexFollowsTheHandAsItShrinks) {
  // Only the 2 can go first (beside the base 2); the 3 then rides a chain of two. The
  // second move's index counts in the hand without the 2.
  const BoardState start = Picture({"2 . #", "# . #", "# 4 #"}, {3, 2});
  const Solver::Result r = Solver::Solve(start);
  ASSERT_TRUE(r.solvable);
  ASSERT_EQ(r.firstSolution.size(), 2u);
  EXPECT_EQ(r.firstSolution[0].number, 2);
  EXPECT_EQ(r.firstSolution[0].handIndex, 1u);
  EXPECT_EQ(r.firstSolution[1].number, 3);
  EXPECT_EQ(r.firstSolution[1].handIndex, 0u);
  EXPECT_EQ(r.finalNumber, 5);
  EXPECT_EQ(r.longestChain, 2);
}

TEST(Solver, ReportsLargestNumbersShown) {
  // The middle drop takes both 3s at once and shows 5; a hand card shows from the start.
  const Solver::Result r = Solver::Solve(Picture({"3 . 3", "# . #"}, {3}));
  EXPECT_EQ(r.solutions, 1u);
  EXPECT_EQ(r.maxNumber, 5);
  EXPECT_EQ(r.clearingMaxNumber, 5);
  const Solver::Result dead = Solver::Solve(Picture({"3 . 3"}, {6}));
  EXPECT_FALSE(dead.solvable);
  EXPECT_EQ(dead.maxNumber, 6);
  EXPECT_EQ(dead.clearingMaxNumber, 0);
}

TEST(Solver, CountStopsAtTheCap) {
  Solver::Options o;
  o.solutionCap = 3;
  const Solver::Result r = Solver::Solve(Picture({". . ."}, {1, 1}), o);
  EXPECT_EQ(r.solutions, 3u);
  EXPECT_TRUE(r.capped);
}

TEST(Solver, StateLimitEndsTheSearchIncomplete) {
  Solver::Options o;
  o.stateLimit = 5;
  const Solver::Result r = Solver::Solve(Picture({". . . .", ". . . .", ". . . ."}, {1, 1, 2, 3, 1, 2}), o);
  EXPECT_FALSE(r.complete);
}

TEST(Solver, RejectsWhatItCannotEncode) {
  EXPECT_THROW(Solver::Solve(Picture({". ."}, {-1})), std::invalid_argument);
  EXPECT_THROW(Solver::Solve(Picture({". ."}, std::vector<int32_t>(24, 1))), std::invalid_argument);
}

// The dead-state cuts must never change an answer: compare with the uncut search on
// random small boards with holes, base cards and mixed hands.
TEST(Solver, CutsAgreeWithTheFullSearch) {
  std::mt19937 rng(2024);
  int solvable = 0;
  for (int round = 0; round < 1500; ++round) {
    const int cols = 2 + static_cast<int>(rng() % 3), rows = 1 + static_cast<int>(rng() % 3);
    BoardState b(cols, rows);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x) {
        const unsigned roll = rng() % 10;
        if (roll < 2)
          b.SetBlank({x, y});
        else if (roll < 5)
          b.SetCard({x, y}, 1 + static_cast<int32_t>(rng() % 4));
      }
    const int hand = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < hand; ++i) b.Hand.push_back(1 + static_cast<int32_t>(rng() % 4));
    Solver::Options full;
    full.prune = false;
    const Solver::Result cut = Solver::Solve(b), all = Solver::Solve(b, full);
    ASSERT_EQ(cut.solutions, all.solutions) << "round " << round;
    ASSERT_EQ(cut.clearingMaxNumber, all.clearingMaxNumber) << "round " << round;
    ASSERT_EQ(cut.finalNumber, all.finalNumber) << "round " << round;
    solvable += cut.solvable;
  }
  EXPECT_GT(solvable, 20);  // the sample must hold clearable boards to compare
}

}  // namespace
