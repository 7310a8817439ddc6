#include "game/rules/HumanMeasure.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "game/rules/Rules.h"

namespace {

// The move a player who does not plan makes: the one that absorbs most cards, then
// the smaller card, then the first tile in row order.
std::optional<std::pair<size_t, BoardCoordinate>> NaturalMove(const BoardState& b) {
  std::optional<std::pair<size_t, BoardCoordinate>> best;
  int bestAbsorbed = -1;
  for (size_t i = 0; i < b.Hand.size(); ++i)
    for (int y = 0; y < b.Row(); ++y)
      for (int x = 0; x < b.Col(); ++x) {
        if (!b.IsFree({x, y})) continue;
        BoardState next = b;
        const Rules::Placement p = Rules::PlayHandCard(next, i, {x, y});
        int absorbed = 0;
        for (const auto& step : p.steps) absorbed += static_cast<int>(step.targets.size());
        if (absorbed > bestAbsorbed || (absorbed == bestAbsorbed && b.Hand[i] < b.Hand[best->first])) {
          best = std::make_pair(i, BoardCoordinate{x, y});
          bestAbsorbed = absorbed;
        }
      }
  return best;
}

// Natural moves after `b` until the board shows the loss or play stops.
int MovesUntilLossShows(BoardState b) {
  int depth = 0;
  while (!b.Hand.empty() && !Rules::IsRestartRecommended(b)) {
    const auto move = NaturalMove(b);
    if (!move) break;
    Rules::PlayHandCard(b, move->first, move->second);
    ++depth;
  }
  return depth;
}

}  // namespace

std::vector<int32_t> HumanMeasure::DoubleMerges(const BoardState& start, int32_t goal) {
  constexpr int32_t kTop = 62;  // 2^n stays exact in 64 bits
  std::vector<int32_t> numbers = start.Hand;
  for (int y = 0; y < start.Row(); ++y)
    for (int x = 0; x < start.Col(); ++x)
      if (start.HasCard({x, y})) numbers.push_back(start.Number({x, y}));
  if (goal < 0 || goal > kTop) return {};
  uint64_t sum = 0;
  for (int32_t n : numbers) {
    if (n < 0 || n > kTop) return {};
    sum += uint64_t{1} << n;
    if (sum > uint64_t{1} << goal) return {};
  }
  const uint64_t lack = (uint64_t{1} << goal) - sum;
  std::vector<int32_t> at;
  for (int32_t n = 0; n <= kTop; ++n)
    if (lack >> n & 1) at.push_back(n);
  return at;
}

int HumanMeasure::LookAhead(const BoardState& start, size_t stateLimit) {
  Solver::Options o;
  o.stateLimit = stateLimit;
  o.solutionCap = 1;
  o.lineOnly = true;
  return LookAhead(start, o, INT_MAX);
}

int HumanMeasure::LookAhead(const BoardState& start, const Solver::Options& o, int below) {
  const int cards = std::min(static_cast<int>(start.Hand.size()), below);
  // The smallest look-ahead k: natural moves while more than k cards are left, then a
  // clearing line if one is left.
  for (int k = 0; k < cards; ++k) {
    BoardState b = start;
    bool stuck = false;
    while (static_cast<int>(b.Hand.size()) > k && !stuck) {
      const auto move = NaturalMove(b);
      if (!move) stuck = true;
      else Rules::PlayHandCard(b, move->first, move->second);
    }
    if (!stuck && Solver::ClearsEndingOn(b, 0, INT32_MAX, o) == true) return k;
  }
  return cards;
}

HumanMeasure HumanMeasure::Of(const BoardState& start, int32_t goal, const Solver::Measures& m, size_t stateLimit) {
  HumanMeasure h;
  Solver::Options o;
  o.stateLimit = stateLimit;
  o.solutionCap = 1;
  o.lineOnly = true;
  h.lookAhead = LookAhead(start, o, INT_MAX);
  h.losingFirstMoves = m.firstMoves - m.firstMovesClearable;
  for (const Solver::Move& trap : m.losingFirstMoves) {
    BoardState b = start;
    Rules::PlayHandCard(b, trap.handIndex, trap.cell);
    h.trapDepth = std::max(h.trapDepth, MovesUntilLossShows(b));
  }
  h.doubleMergeAt = DoubleMerges(start, goal);
  h.doubleMerges = static_cast<int>(h.doubleMergeAt.size());
  h.planBits = m.planBits;
  {
    BoardState b = start;
    for (size_t step = 0; step < m.planLine.size() && step < m.planLosing.size(); ++step) {
      for (const Solver::Move& wrong : m.planLosing[step]) {
        BoardState w = b;
        Rules::PlayHandCard(w, wrong.handIndex, wrong.cell);
        h.commitDepth = std::max(h.commitDepth, MovesUntilLossShows(w));
      }
      Rules::PlayHandCard(b, m.planLine[step].handIndex, m.planLine[step].cell);
    }
  }
  // Each card and hole the board starts with, taken away alone. A card is needed when the
  // goal can no longer be reached without it (whether other numbers open up too is a proof
  // of "no" per number: too slow for a check of the whole table). A hole is needed when,
  // as a free tile, it lets a player clear the level with less look-ahead: it closes the
  // easy way out.
  for (int y = 0; y < start.Row(); ++y)
    for (int x = 0; x < start.Col(); ++x) {
      if (start.IsFree({x, y})) continue;
      ++h.boardParts;
      BoardState without = start;
      without.SetFree({x, y});
      if (start.HasCard({x, y})) {
        ++h.boardCards;
        const bool needed = Solver::ClearsEndingOn(without, goal, goal, o) != true;
        h.boardNeeded += needed;
        h.cardsNeeded += needed;
      } else
        h.boardNeeded += LookAhead(without, o, h.lookAhead) < h.lookAhead;
    }
  const double losing = m.firstMoves > 0 ? double(h.losingFirstMoves) / m.firstMoves : 0;
  const double needed = h.boardParts > 0 ? double(h.boardNeeded) / h.boardParts : 0;
  // A trap that shows late is harder than one that shows at once: up to one more.
  const double late = start.Hand.empty() ? 0 : double(h.trapDepth) / double(start.Hand.size());
  // What a planner feels beyond the look-ahead: the bits spent finding the easiest line,
  // how deep a wrong turn hides, and each double merge the sum asks for.
  h.measure = std::round((h.lookAhead + 2.0 * losing + 2.0 * needed + late + 1.5 * h.planBits + h.commitDepth +
                          3.0 * h.doubleMerges) *
                         10.0) /
              10.0;
  return h;
}
