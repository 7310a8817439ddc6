#include "game/rules/Solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "game/rules/Rules.h"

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

// A small limit on boards that need many states: every search of the call, the walk for
// the largest number with both its memos included, stops near the limit.
TEST(Solver, StateLimitBoundsEverySearchOfACall) {
  struct Case {
    std::string name;
    BoardState start;
  };
  const std::vector<Case> cases = {
      // The count reaches the limit; nothing searches after it.
      {"open 4 x 3, the count stops", Picture({". . . .", ". . . .", ". . . ."}, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2})},
      // A lone 1 never clears, so the count has nothing to search; the walk for the
      // largest number bounds most lines by the numbers alone, and those bounds are states too.
      {"open 3 x 3, only the walk", Picture({". . .", ". . .", ". . ."}, {1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3})},
  };
  constexpr size_t kLimit = 100;
  for (const Case& c : cases) {
    Solver::Options o;
    o.stateLimit = kLimit;
    const Solver::Result r = Solver::Solve(c.start, o);
    EXPECT_FALSE(r.complete) << c.name;
    // A search unwinding from the limit still stores the states on its path, one a move.
    EXPECT_LE(r.states, kLimit + c.start.Hand.size()) << c.name;
    EXPECT_GE(r.states, kLimit) << c.name;
  }
}

TEST(Solver, RejectsWhatItCannotEncode) {
  EXPECT_THROW(Solver::Solve(Picture({". ."}, {-1})), std::invalid_argument);
  EXPECT_THROW(Solver::Solve(Picture({". ."}, std::vector<int32_t>(24, 1))), std::invalid_argument);
}

// The dead-state cuts must never change an answer: compare with the uncut search on
// random small boards with holes, base cards and mixed hands.
// A random board: sides from..from + span - 1, each cell a hole or a base card by the
// odds given (out of `outOf`), numbers 1..numbers, one to four hand cards.
struct RandomShape {
  int colsFrom, colsSpan, rowsFrom, rowsSpan;
  unsigned outOf, holes, holesOrCards;
  int32_t numbers;
};
BoardState RandomBoard(std::mt19937& rng, const RandomShape& s) {
  const int cols = s.colsFrom + static_cast<int>(rng() % static_cast<unsigned>(s.colsSpan));
  const int rows = s.rowsFrom + static_cast<int>(rng() % static_cast<unsigned>(s.rowsSpan));
  BoardState b(cols, rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const unsigned roll = rng() % s.outOf;
      if (roll < s.holes)
        b.SetBlank({x, y});
      else if (roll < s.holesOrCards)
        b.SetCard({x, y}, 1 + static_cast<int32_t>(rng() % static_cast<unsigned>(s.numbers)));
    }
  const int hand = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < hand; ++i) b.Hand.push_back(1 + static_cast<int32_t>(rng() % static_cast<unsigned>(s.numbers)));
  return b;
}

TEST(Solver, CutsAgreeWithTheFullSearch) {
  std::mt19937 rng(2024);
  int solvable = 0;
  for (int round = 0; round < 1500; ++round) {
    const BoardState b = RandomBoard(rng, {2, 3, 1, 3, 10, 2, 5, 4});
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

// Cards spread over larger boards, far from one another, with few hand cards: the cuts
// that look at where the cards lie (which cells can still take the placements that
// absorb them) have room to act here, unlike on the tiny boards.
TEST(Solver, CutsAgreeWithTheFullSearchOnSpreadBoards) {
  std::mt19937 rng(4711);
  int solvable = 0;
  for (int round = 0; round < 400; ++round) {
    const BoardState b = RandomBoard(rng, {3, 3, 3, 2, 20, 2, 6, 3});
    Solver::Options full;
    full.prune = false;
    const std::string at = "round " + std::to_string(round);
    const Solver::Result cut = Solver::Solve(b), all = Solver::Solve(b, full);
    ASSERT_TRUE(all.complete) << at;
    ASSERT_EQ(cut.solutions, all.solutions) << at;
    ASSERT_EQ(cut.clearingMaxNumber, all.clearingMaxNumber) << at;
    ASSERT_EQ(cut.finalNumber, all.finalNumber) << at;
    ASSERT_EQ(cut.maxNumber, all.maxNumber) << at;
    const std::optional<Solver::Move> next = Solver::NextMove(b);
    ASSERT_EQ(next.has_value(), all.solvable) << at;
    const Solver::Measures m = Solver::Measure(b, {});
    ASSERT_EQ(m.finalNumbers.empty(), !all.solvable) << at;
    if (all.solvable)
      ASSERT_TRUE(std::find(m.finalNumbers.begin(), m.finalNumbers.end(), all.finalNumber) != m.finalNumbers.end())
          << at;
    solvable += all.solvable;
  }
  EXPECT_GT(solvable, 20);  // the sample must hold clearable boards to compare
}

// Replays a solution from the start and tells whether it clears, ending on `final`.
bool Replays(const BoardState& start, const std::vector<Solver::Move>& moves, int32_t& final) {
  BoardState b = start;
  for (const auto& m : moves) {
    if (m.handIndex >= b.Hand.size() || b.Hand[m.handIndex] != m.number || !b.IsFree(m.cell)) return false;
    Rules::PlayHandCard(b, m.handIndex, m.cell);
  }
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x)
      if (b.HasCard({x, y})) final = b.Number({x, y});
  return Rules::IsCleared(b);
}

TEST(Solver, ClearsAnOpenFiveByFiveWithTenCards) {
  // Built forwards along a snake: 1 and 1 make 2, each next card meets the survivor's
  // number and adds one, so the ten cards end as one 10. Dealt out of order.
  BoardState start(5, 5);
  start.Hand = {9, 1, 8, 2, 7, 3, 6, 4, 5, 1};
  const Solver::Result r = Solver::Solve(start);
  EXPECT_TRUE(r.complete);
  ASSERT_TRUE(r.solvable);
  EXPECT_GT(r.solutions, 0u);
  ASSERT_EQ(r.firstSolution.size(), start.Hand.size());
  int32_t final = 0;
  EXPECT_TRUE(Replays(start, r.firstSolution, final));
  EXPECT_EQ(final, r.finalNumber);
  EXPECT_GE(r.clearingMaxNumber, r.finalNumber);
  EXPECT_GE(r.maxNumber, r.clearingMaxNumber);
}

TEST(Solver, CountsAnOpenFiveByFiveUpToTheCap) {
  // Ten 1s clear in many ways on an open board (any two neighbours make a 2, and so on):
  // far more than the cap, so the count stops there with a solution that replays.
  BoardState start(5, 5);
  start.Hand = std::vector<int32_t>(10, 1);
  const Solver::Result r = Solver::Solve(start);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.solutions, Solver::Options{}.solutionCap);
  EXPECT_TRUE(r.capped);
  int32_t final = 0;
  EXPECT_TRUE(Replays(start, r.firstSolution, final));
  EXPECT_EQ(final, r.finalNumber);
}

TEST(Solver, ProvesAnOpenFiveByFiveCannotClear) {
  // Nine 1s and a 9. A survivor rises by at most four in its placement, so nothing that
  // grows from a 1 reaches 9 and the 9 is never absorbed: it has to be the last card
  // down, absorbing everything else, which must then show 9 — but the 1s reach 5 at most.
  BoardState start(5, 5);
  start.Hand = {1, 1, 1, 1, 9, 1, 1, 1, 1, 1};
  const Solver::Result r = Solver::Solve(start);
  EXPECT_TRUE(r.complete);
  EXPECT_FALSE(r.solvable);
  EXPECT_EQ(r.solutions, 0u);
  EXPECT_TRUE(r.firstSolution.empty());
  // With a hole in each corner the numbers are the same, and so is the answer.
  BoardState holed = start;
  for (BoardCoordinate c : {BoardCoordinate{0, 0}, {4, 0}, {0, 4}, {4, 4}}) holed.SetBlank(c);
  const Solver::Result h = Solver::Solve(holed);
  EXPECT_TRUE(h.complete);
  EXPECT_FALSE(h.solvable);
}

// The plain rules, no memo, no cuts: every distinct move (a number on a free cell).
struct Brute {
  uint64_t solutions = 0;
  int32_t clearingMax = 0;  // largest last card over the clearing sequences
  int32_t shownMax = 0;     // largest number on any reachable board, hand included
};

void BruteForce(const BoardState& b, Brute& out) {
  for (int32_t h : b.Hand) out.shownMax = std::max(out.shownMax, h);
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) out.shownMax = std::max(out.shownMax, b.Number({x, y}));
  if (b.Hand.empty()) {
    if (Rules::IsCleared(b)) {
      ++out.solutions;
      for (int y = 0; y < b.Row(); ++y)
        for (int x = 0; x < b.Col(); ++x) out.clearingMax = std::max(out.clearingMax, b.Number({x, y}));
    }
    return;
  }
  for (size_t i = 0; i < b.Hand.size(); ++i) {
    if (std::find(b.Hand.begin(), b.Hand.begin() + static_cast<std::ptrdiff_t>(i), b.Hand[i]) !=
        b.Hand.begin() + static_cast<std::ptrdiff_t>(i))
      continue;  // an earlier card shows the same number: the same moves
    for (int y = 0; y < b.Row(); ++y)
      for (int x = 0; x < b.Col(); ++x) {
        if (!b.IsFree({x, y})) continue;
        BoardState next = b;
        Rules::PlayHandCard(next, i, {x, y});
        BruteForce(next, out);
      }
  }
}

BoardState RandomTinyBoard(std::mt19937& rng) {
  const int cols = 2 + static_cast<int>(rng() % 2), rows = 2;
  BoardState b(cols, rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const unsigned roll = rng() % 10;
      if (roll < 1)
        b.SetBlank({x, y});
      else if (roll < 4)
        b.SetCard({x, y}, 1 + static_cast<int32_t>(rng() % 3));
    }
  const int hand = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < hand; ++i) b.Hand.push_back(1 + static_cast<int32_t>(rng() % 3));
  return b;
}

TEST(Solver, AgreesWithPlainBruteForceOnTinyBoards) {
  std::mt19937 rng(77);
  int solvable = 0, overCap = 0;
  for (int round = 0; round < 1200; ++round) {
    const BoardState b = RandomTinyBoard(rng);
    Brute brute;
    BruteForce(b, brute);
    const std::string at = "round " + std::to_string(round);

    const Solver::Result r = Solver::Solve(b);
    ASSERT_TRUE(r.complete) << at;
    ASSERT_EQ(r.solutions, brute.solutions) << at;
    ASSERT_EQ(r.solvable, brute.solutions > 0) << at;
    if (r.solvable) {
      ASSERT_EQ(r.clearingMaxNumber, brute.clearingMax) << at;
      int32_t final = 0;
      ASSERT_TRUE(Replays(b, r.firstSolution, final)) << at;
    }
    // A small cap stops the count early; the rest must still be right.
    Solver::Options small;
    small.solutionCap = 3;
    const Solver::Result c = Solver::Solve(b, small);
    ASSERT_EQ(c.solutions, std::min<uint64_t>(brute.solutions, 3)) << at;
    ASSERT_EQ(c.capped, brute.solutions >= 3) << at;
    if (c.solvable) {
      ASSERT_EQ(c.clearingMaxNumber, brute.clearingMax) << at;
      int32_t final = 0;
      ASSERT_TRUE(Replays(b, c.firstSolution, final)) << at;
      ASSERT_EQ(final, c.finalNumber) << at;
    }
    // Without cuts every reachable board is looked at.
    Solver::Options full;
    full.prune = false;
    ASSERT_EQ(Solver::Solve(b, full).maxNumber, brute.shownMax) << at;
    solvable += r.solvable;
    overCap += brute.solutions >= 3;
  }
  EXPECT_GT(solvable, 50);  // the sample must hold clearable boards, and counts past the cap
  EXPECT_GT(overCap, 20);
}

}  // namespace

namespace {

// Every measure by the plain rules, no memo, no cuts: each hand card (equal numbers
// included) times each free cell is one equally likely move.
struct BruteMeasure {
  double chance = 0;
  std::set<int32_t> finals;
  std::set<std::pair<int, int>> cells;
  int chain = -1;  // -1: no clearing line
  int minLeft = 1 << 20;
};

BruteMeasure Measure(const BoardState& b) {
  BruteMeasure m;
  if (b.Hand.empty()) {
    m.minLeft = b.CardsOnBoard();
    if (Rules::IsCleared(b)) {
      m.chance = 1;
      m.chain = 0;
      for (int y = 0; y < b.Row(); ++y)
        for (int x = 0; x < b.Col(); ++x)
          if (b.HasCard({x, y})) m.finals.insert(b.Number({x, y}));
    }
    return m;
  }
  int moves = 0;
  double sum = 0;
  for (size_t i = 0; i < b.Hand.size(); ++i)
    for (int y = 0; y < b.Row(); ++y)
      for (int x = 0; x < b.Col(); ++x) {
        if (!b.IsFree({x, y})) continue;
        ++moves;
        BoardState next = b;
        const Rules::Placement p = Rules::PlayHandCard(next, i, {x, y});
        const BruteMeasure c = Measure(next);
        sum += c.chance;
        m.minLeft = std::min(m.minLeft, c.minLeft);
        if (c.chain < 0) continue;
        m.finals.insert(c.finals.begin(), c.finals.end());
        m.cells.insert(c.cells.begin(), c.cells.end());
        m.cells.insert({x, y});
        m.chain = std::max({m.chain, c.chain, static_cast<int>(p.steps.size())});
      }
  if (moves == 0) m.minLeft = b.CardsInPlay();  // stuck: no free cell for the hand
  m.chance = moves > 0 ? sum / moves : 0;
  return m;
}

// Every distinct move from `b`, each number of the hand once on each free cell: `visit(i, cell)`.
template <class Visit>
void ForEachDistinctMove(const BoardState& b, Visit&& visit) {
  for (size_t i = 0; i < b.Hand.size(); ++i) {
    if (std::find(b.Hand.begin(), b.Hand.begin() + static_cast<std::ptrdiff_t>(i), b.Hand[i]) !=
        b.Hand.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    for (int y = 0; y < b.Row(); ++y)
      for (int x = 0; x < b.Col(); ++x)
        if (b.IsFree({x, y})) visit(i, BoardCoordinate{x, y});
  }
}

// A planner's bits by plain recursion: the easiest clearing line's sum of each step's
// -log2 share of distinct moves that still clear, halved where a move absorbing the
// most cards is among them; none when nothing clears.
std::optional<double> PlanBits(const BoardState& b) {
  if (b.Hand.empty()) return Rules::IsCleared(b) ? std::optional<double>(0) : std::nullopt;
  int distinct = 0, clearing = 0, most = -1;
  bool obviousClears = false;
  std::optional<double> easiest;
  ForEachDistinctMove(b, [&](size_t i, BoardCoordinate cell) {
    ++distinct;
    BoardState next = b;
    const Rules::Placement p = Rules::PlayHandCard(next, i, cell);
    int absorbed = 0;
    for (const auto& step : p.steps) absorbed += static_cast<int>(step.targets.size());
    const std::optional<double> c = PlanBits(next);
    if (absorbed > most) most = absorbed, obviousClears = false;
    if (absorbed == most && c) obviousClears = true;
    if (!c) return;
    ++clearing;
    if (!easiest || *c < *easiest) easiest = c;
  });
  if (!easiest) return std::nullopt;
  const double bits = distinct > clearing ? std::log2(double(distinct) / clearing) : 0;
  return (obviousClears ? 0.5 : 1.0) * bits + *easiest;
}

}  // namespace

TEST(Solver, MeasuresAgreeWithPlainBruteForce) {
  std::mt19937 rng(31);
  int clearable = 0, partly = 0, many = 0;
  for (int round = 0; round < 800; ++round) {
    const BoardState b = RandomTinyBoard(rng);
    const std::string at = "round " + std::to_string(round);
    const BruteMeasure brute = Measure(b);
    const Solver::Measures m = Solver::Measure(b, Solver::Options{});
    ASSERT_TRUE(m.complete) << at;
    ASSERT_NEAR(m.randomClearChance, brute.chance, 1e-12) << at;
    ASSERT_EQ(std::set<int32_t>(m.finalNumbers.begin(), m.finalNumbers.end()), brute.finals) << at;
    std::set<std::pair<int, int>> used;
    for (BoardCoordinate c : m.usedCells) used.insert({c.x, c.y});
    ASSERT_EQ(used, brute.cells) << at;
    ASSERT_EQ(m.longestChain, std::max(brute.chain, 0)) << at;
    const std::optional<double> plan = PlanBits(b);
    ASSERT_EQ(plan.has_value(), brute.chain >= 0) << at;
    ASSERT_NEAR(m.planBits, plan.value_or(0), 0.0051) << at << ": the planner's bits, to the hundredth kept";
    // The yes-or-no question on the last card, one number and a range at a time.
    for (int32_t f = 0; f <= 8; ++f) {
      ASSERT_EQ(Solver::ClearsEndingOn(b, f, f, {}), brute.finals.count(f) > 0) << at << ", ends on " << f;
      const bool above = brute.finals.lower_bound(f) != brute.finals.end();
      ASSERT_EQ(Solver::ClearsEndingOn(b, f, INT32_MAX, {}), above) << at << ", ends on " << f << " or more";
    }
    // First moves: each distinct number on each free cell, judged by brute force.
    int first = 0, firstClear = 0;
    ForEachDistinctMove(b, [&](size_t i, BoardCoordinate cell) {
      BoardState next = b;
      Rules::PlayHandCard(next, i, cell);
      ++first;
      firstClear += Measure(next).chain >= 0;
    });
    ASSERT_EQ(m.firstMoves, first) << at;
    ASSERT_EQ(m.firstMovesClearable, firstClear) << at;

    // The closest line leaves as few cards as any line, and replays to that.
    const Solver::Closest c = Solver::ClosestLine(b, Solver::Options{});
    ASSERT_TRUE(c.complete) << at;
    ASSERT_EQ(c.cardsLeft, brute.minLeft) << at;
    BoardState replay = b;
    for (const Solver::Move& mv : c.line) {
      ASSERT_LT(mv.handIndex, replay.Hand.size()) << at;
      ASSERT_EQ(replay.Hand[mv.handIndex], mv.number) << at;
      Rules::PlayHandCard(replay, mv.handIndex, mv.cell);
    }
    ASSERT_EQ(replay.CardsInPlay(), c.cardsLeft) << at;

    // A hint exactly when the board clears, and one that keeps it clearable.
    const std::optional<Solver::Move> hint = Solver::NextMove(b);
    ASSERT_EQ(hint.has_value(), brute.chain >= 0) << at;
    if (hint) {
      BoardState next = b;
      ASSERT_EQ(next.Hand.at(hint->handIndex), hint->number) << at;
      Rules::PlayHandCard(next, hint->handIndex, hint->cell);
      ASSERT_GE(Measure(next).chain, 0) << at;
    }
    clearable += brute.chain >= 0;
    partly += brute.chance > 0 && brute.chance < 1;
    many += brute.finals.size() > 1;
  }
  // The sample must hold clearable boards, partly lucky ones and boards with two endings.
  EXPECT_GT(clearable, 50);
  EXPECT_GT(partly, 20);
  EXPECT_GT(many, 0);
}

TEST(Solver, LargestNumberCountsLinesThatCannotClear) {
  // The 2 dropped between three 2s takes them all and shows 5; nothing can absorb a 5
  // or the 1 after that, so the line cannot clear, yet the player has seen the 5.
  const BoardState b = Picture({"2 . 2", "# 2 #", "# . 1"}, {2, 1});
  Brute brute;
  BruteForce(b, brute);
  const Solver::Result r = Solver::Solve(b);
  EXPECT_EQ(brute.shownMax, 5);
  EXPECT_EQ(r.maxNumber, 5);
  EXPECT_LT(r.clearingMaxNumber, 5);
  // The same for random tiny boards: the cuts never hide a number from the largest.
  std::mt19937 rng(5);
  for (int round = 0; round < 600; ++round) {
    const BoardState t = RandomTinyBoard(rng);
    Brute all;
    BruteForce(t, all);
    ASSERT_EQ(Solver::Solve(t).maxNumber, all.shownMax) << "round " << round;
  }
}

TEST(Solver, NextMoveOnEmptyHandOrDeadBoardIsNone) {
  EXPECT_FALSE(Solver::NextMove(Picture({"1 ."}, {})).has_value());
  EXPECT_FALSE(Solver::NextMove(Picture({"2 ."}, {1})).has_value());
  const auto m = Solver::NextMove(Picture({"1 . 2"}, {1}));
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->cell, (BoardCoordinate{1, 0}));
  EXPECT_EQ(m->number, 1);
}
