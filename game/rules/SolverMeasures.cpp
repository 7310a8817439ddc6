#include "game/rules/Solver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "game/rules/SolverCuts.h"

using namespace solver;

namespace {

// The measures of every state that can still clear, over all its clearing lines.
struct Measured {
  double chance = 0;      // a uniformly random line from here clears
  uint64_t finals = 0;    // bit n: some clearing line ends on n (numbers up to 63)
  uint32_t cells = 0;     // bit y * 5 + x: some clearing line puts a card there
  int chain = 0;          // longest chain on a clearing line from here
  // Bits a planner spends on the easiest clearing line from here: at each step, the
  // share of the distinct moves that still clear, taken as -log2 (half of it where a move
  // absorbing the most cards is one of them), summed.
  double plan = 0;
};

// The moves from a state that still clear, of all its distinct moves, as bits.
double ChoiceBits(int clearing, int distinct) {
  return clearing > 0 && distinct > clearing ? std::log2(double(distinct) / clearing) : 0;
}

class MeasureWalk {
 public:
  MeasureWalk(const Solver::Options& o, const BoardState& start)
      : opt_(o), relaxation_(PlayableCells(start), 0), geometry_(start), symmetry_(start) {}

  Measured Visit(const BoardState& b, const Hand& hand) {
    if (hand.size == 0) {
      Measured m;
      if (Rules::IsCleared(b)) {
        m.chance = 1;
        m.finals = uint64_t{1} << std::min<int32_t>(LastCard(b), 63);
      }
      return m;
    }
    FixedList<int32_t, kCells> numbers;
    if (Dead(b, hand, geometry_, numbers) || !relaxation_.Alive(numbers, hand)) return Measured{};
    // Symmetric states share one entry; its cells are kept as the shared key lays them.
    Key key = Encode(b, hand);
    const int map = symmetry_.Canonical(key);
    if (const Measured* found = memo_.Find(key)) {
      Measured m = *found;
      m.cells = symmetry_.UnmapCells(m.cells, map);
      return m;
    }
    if (memo_.size() >= opt_.stateLimit) {
      complete_ = false;
      return Measured{};
    }
    Measured m;
    int freeCells = 0;
    for (int y = 0; y < b.Row(); ++y)
      for (int x = 0; x < b.Col(); ++x) freeCells += b.IsFree({x, y});
    double sum = 0;
    int clearing = 0, distinct = 0;
    double easiest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < hand.size; ++i) distinct += i == 0 || hand[i] != hand[i - 1];  // the hand is sorted
    distinct *= freeCells;
    // Moves the cuts close add nothing but still count among the choices.
    QuietCuts quiet(b, hand, geometry_, true, [&](const FixedList<int32_t, kCells>& numbers, const Hand& rest) {
      return rest.size > 0 &&
             (NumbersDead(numbers.begin(), static_cast<int>(numbers.size()), rest) || !relaxation_.Alive(numbers, rest));
    });
    const Neighbours neighbours(b);
    // The moves a player makes without planning: those that absorb the most cards (a cut
    // move absorbs none). Whether one of them still clears does not hang on which image
    // of a symmetric board the walk meets first.
    int naturalAbsorbed = -1;
    bool naturalClears = false;
    ForEachMove(b, hand.cards.data(), hand.size,
                [&](int i, BoardCoordinate cell) {
                  const bool cut = !neighbours.Merges(cell, hand[i]) && quiet.Cut(i, cell);
                  if (cut && naturalAbsorbed < 0) naturalAbsorbed = 0;
                  return cut;
                },
                [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement& p) {
                  const Measured c = Visit(next, hand.Without(i));
                  int absorbed = 0;
                  for (const auto& step : p.steps) absorbed += static_cast<int>(step.targets.size());
                  if (absorbed > naturalAbsorbed) {
                    naturalAbsorbed = absorbed;
                    naturalClears = c.finals != 0;
                  } else if (absorbed == naturalAbsorbed) {
                    naturalClears = naturalClears || c.finals != 0;
                  }
                  if (c.finals == 0) return false;
                  int copies = 0;
                  for (int j = 0; j < hand.size; ++j) copies += hand[j] == hand[i];
                  sum += copies * c.chance;
                  m.finals |= c.finals;
                  m.cells |= c.cells | (uint32_t{1} << CellIndex(cell));
                  m.chain = std::max({m.chain, c.chain, static_cast<int>(p.steps.size())});
                  ++clearing;
                  easiest = std::min(easiest, c.plan);
                  return false;
                });
    if (freeCells > 0) m.chance = sum / (static_cast<double>(hand.size) * freeCells);
    // Where an obvious move still clears, a planner pays half for the step.
    if (clearing > 0) m.plan = (naturalClears ? 0.5 : 1.0) * ChoiceBits(clearing, distinct) + easiest;
    Measured stored = m;
    stored.cells = symmetry_.MapCells(m.cells, map);
    memo_.Insert(key, stored);
    return m;
  }
  bool Complete() const { return complete_; }

 private:
  const Solver::Options& opt_;
  Relaxation relaxation_;
  Geometry geometry_;
  Symmetry symmetry_;
  Table<Measured> memo_;
  bool complete_ = true;
};

// Fewest cards left over every line of play: a line that cannot clear counts too, so
// nothing is cut but what a clear would beat.
class ClosestWalk {
 public:
  ClosestWalk(const Solver::Options& o, const BoardState& start) : opt_(o), symmetry_(start) {}

  struct Best {
    int left = 0;
    int32_t number = 0;  // the first move of the best line from here; 0 at its end
    int cell = 0;        // its cell index
  };

  Best Visit(const BoardState& b, const Hand& hand) {
    const int onBoard = b.CardsOnBoard();
    Best best{onBoard + hand.size, 0, 0};
    if (hand.size == 0) return best;
    Key key = Encode(b, hand);
    const int map = symmetry_.Canonical(key);
    if (const Best* found = memo_.Find(key)) {
      Best out = *found;
      out.cell = symmetry_.UnmapCell(out.cell, map);
      return out;
    }
    if (memo_.size() >= opt_.stateLimit) {
      complete_ = false;
      return best;
    }
    ForEachMove(b, hand.cards.data(), hand.size,
                [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement&) {
                  const Best c = Visit(next, hand.Without(i));
                  if (best.number == 0 || c.left < best.left) best = Best{c.left, hand[i], CellIndex(cell)};
                  return best.left <= 1;  // nothing comes closer than a clear
                });
    Best stored = best;
    stored.cell = symmetry_.MapCell(best.cell, map);
    memo_.Insert(key, stored);
    return best;
  }
  bool Complete() const { return complete_; }

 private:
  const Solver::Options& opt_;
  Symmetry symmetry_;
  Table<Best> memo_;
  bool complete_ = true;
};

}  // namespace

Solver::Measures Solver::Measure(const BoardState& start, const Options& options) {
  CheckEncodable(start);
  Measures out;
  BoardState board = start;
  board.Hand.clear();
  const Hand hand = Hand::Of(start.Hand);
  MeasureWalk walk(options, start);
  const Measured root = walk.Visit(board, hand);
  // The first moves, each judged on its own.
  ForEachMove(board, hand.cards.data(), hand.size,
              [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement&) {
                ++out.firstMoves;
                if (walk.Visit(next, hand.Without(i)).finals != 0) {
                  ++out.firstMovesClearable;
                } else {
                  const int32_t number = hand.cards[static_cast<size_t>(i)];
                  const auto dealt = std::find(start.Hand.begin(), start.Hand.end(), number);
                  out.losingFirstMoves.push_back({static_cast<size_t>(dealt - start.Hand.begin()), number, cell});
                }
                return false;
              });
  out.complete = walk.Complete();
  out.randomClearChance = root.chance;
  out.planBits = std::round(root.plan * 100.0) / 100.0;
  // The easiest line, step by step: each state's answer is in the memo.
  std::vector<int32_t> dealt = start.Hand;
  while (root.finals != 0 && !dealt.empty()) {
    const Hand left = Hand::Of(dealt);
    std::optional<Move> best;
    double bestPlan = 0;
    std::vector<Move> losing;
    const auto inDeal = [&](int32_t number) {
      return static_cast<size_t>(std::find(dealt.begin(), dealt.end(), number) - dealt.begin());
    };
    ForEachMove(board, left.cards.data(), left.size,
                [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement&) {
                  const Measured c = walk.Visit(next, left.Without(i));
                  if (c.finals == 0) losing.push_back(Move{inDeal(left[i]), left[i], cell});
                  else if (!best || c.plan < bestPlan) {
                    best = Move{0, left[i], cell};
                    bestPlan = c.plan;
                  }
                  return false;
                });
    if (!best) break;
    best->handIndex = inDeal(best->number);
    out.planLosing.push_back(std::move(losing));
    Rules::ResolvePlacement(board, best->cell, best->number);
    dealt.erase(dealt.begin() + static_cast<std::ptrdiff_t>(best->handIndex));
    out.planLine.push_back(*best);
  }
  out.longestChain = root.chain;
  for (int32_t n = 0; n < 64; ++n)
    if (root.finals >> n & 1) out.finalNumbers.push_back(n);
  for (int y = 0; y < start.Row(); ++y)
    for (int x = 0; x < start.Col(); ++x)
      if (root.cells >> (y * BoardState::MaxSide + x) & 1) out.usedCells.push_back({x, y});
  return out;
}

Solver::Closest Solver::ClosestLine(const BoardState& start, const Options& options) {
  CheckEncodable(start);
  Closest out;
  BoardState board = start;
  board.Hand.clear();
  std::vector<int32_t> dealt = start.Hand;
  ClosestWalk walk(options, start);
  out.cardsLeft = walk.Visit(board, Hand::Of(dealt)).left;
  // Follow the best first moves; the memo holds each answer.
  while (!dealt.empty()) {
    const ClosestWalk::Best step = walk.Visit(board, Hand::Of(dealt));
    if (step.number == 0) break;
    const size_t index = static_cast<size_t>(std::find(dealt.begin(), dealt.end(), step.number) - dealt.begin());
    const BoardCoordinate cell{step.cell % BoardState::MaxSide, step.cell / BoardState::MaxSide};
    Rules::ResolvePlacement(board, cell, step.number);
    out.line.push_back(Move{index, step.number, cell});
    dealt.erase(dealt.begin() + static_cast<std::ptrdiff_t>(index));
  }
  out.complete = walk.Complete();
  return out;
}
