#include "game/board/Solver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "game/board/Rules.h"

namespace {

constexpr int kCells = BoardState::MaxSide * BoardState::MaxSide;
constexpr size_t kMaxHand = 23;
constexpr int32_t kMaxStartNumber = 200;

// Board cells (0 free, 1 hole, 2 + n a card n) and the hand as a sorted list (n + 1,
// 0 past its end): the order of the hand does not change what can still happen.
struct Key {
  std::array<uint8_t, kCells + kMaxHand> bytes{};
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t words[6];
    std::memcpy(words, k.bytes.data(), sizeof words);
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t w : words) {
      h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      h *= 0xBF58476D1CE4E5B9ull;
    }
    return static_cast<size_t>(h ^ (h >> 31));
  }
};
static_assert(sizeof(Key) == 48);

struct Entry {
  uint32_t count = 0;
  int32_t clearMax = -1;  // largest number along a clearing continuation; -1 when none
};

Key Encode(const BoardState& b) {
  Key k;
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) {
      const BoardCoordinate c{x, y};
      k.bytes[y * BoardState::MaxSide + x] =
          b.HasCard(c) ? static_cast<uint8_t>(2 + b.Number(c)) : (b.IsBlank(c) ? 1 : 0);
    }
  std::array<uint8_t, kMaxHand> hand{};
  for (size_t i = 0; i < b.Hand.size(); ++i) hand[i] = static_cast<uint8_t>(b.Hand[i] + 1);
  std::sort(hand.begin(), hand.begin() + static_cast<std::ptrdiff_t>(b.Hand.size()));
  std::copy(hand.begin(), hand.end(), k.bytes.begin() + kCells);
  return k;
}

int32_t ShownMax(const BoardState& b) {
  int32_t m = 0;
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) m = std::max(m, b.Number({x, y}));
  for (int32_t h : b.Hand) m = std::max(m, h);
  return m;
}

// True when no line of play from here can clear. While cards remain in the hand the last
// card standing is the survivor of the last placement, so every card now on the board
// must still be absorbed, and only a placement next to it can absorb it:
//  - a card with no neighbour cell but holes never is;
//  - a card below the smallest hand number never is (survivors only grow from a hand card);
//  - one placement absorbs at most its four neighbours, so the board may hold at most
//    3r + 1 cards for r hand cards (r placements must absorb board + r - 1 cards), and
//    the cards of number t or less at most 4 per hand card of number t or less.
bool Dead(const BoardState& b) {
  if (b.Hand.empty()) return !Rules::IsCleared(b);
  const int r = static_cast<int>(b.Hand.size());
  if (b.CardsOnBoard() > 3 * r + 1) return true;
  const int32_t minHand = *std::min_element(b.Hand.begin(), b.Hand.end());
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) {
      const BoardCoordinate c{x, y};
      if (!b.HasCard(c)) continue;
      const int32_t v = b.Number(c);
      if (v < minHand) return true;
      bool reachable = false;
      int atMost = 0;
      for (BoardCoordinate d : Rules::NeighbourOffsets)
        reachable = reachable || !b.IsBlank({x + d.x, y + d.y});
      if (!reachable) return true;
      for (int yy = 0; yy < b.Row(); ++yy)
        for (int xx = 0; xx < b.Col(); ++xx) atMost += b.HasCard({xx, yy}) && b.Number({xx, yy}) <= v;
      int hands = 0;
      for (int32_t h : b.Hand) hands += h <= v;
      if (atMost > 4 * hands) return true;
    }
  return false;
}

class Search {
 public:
  Search(const Solver::Options& o, Solver::Result& r) : opt_(o), res_(r) {}

  Entry Visit(const BoardState& s) {
    const Key key = Encode(s);
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    const int32_t shown = ShownMax(s);
    res_.maxNumber = std::max(res_.maxNumber, shown);

    Entry e;
    if (s.Hand.empty()) {
      if (Rules::IsCleared(s)) e = {1, shown};
    } else if (memo_.size() >= opt_.stateLimit) {
      res_.complete = false;
      return e;  // not memoised: the search is over anyway
    } else if (!Dead(s)) {
      ForEachMove(s, [&](const Solver::Move&, const BoardState& next, const Rules::Placement&) {
        const Entry c = Visit(next);
        if (c.count == 0) return;
        e.count = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{e.count} + c.count, opt_.solutionCap));
        e.clearMax = std::max({e.clearMax, c.clearMax, shown});
      });
    }
    memo_.emplace(key, e);
    return e;
  }

  // Moves in a fixed order: each distinct hand number at its first place in the hand,
  // then every free cell row by row from the top, each row from the left.
  template <class F>
  static void ForEachMove(const BoardState& s, F&& f) {
    for (size_t i = 0; i < s.Hand.size(); ++i) {
      if (std::find(s.Hand.begin(), s.Hand.begin() + static_cast<std::ptrdiff_t>(i), s.Hand[i]) !=
          s.Hand.begin() + static_cast<std::ptrdiff_t>(i))
        continue;
      for (int y = 0; y < s.Row(); ++y)
        for (int x = 0; x < s.Col(); ++x) {
          if (!Rules::CanPlace(s, {x, y})) continue;
          BoardState next = s;
          const Rules::Placement p = Rules::PlayHandCard(next, i, {x, y});
          f(Solver::Move{i, s.Hand[i], {x, y}}, next, p);
        }
    }
  }

  const Entry* Find(const BoardState& s) const {
    auto it = memo_.find(Encode(s));
    return it == memo_.end() ? nullptr : &it->second;
  }
  size_t Size() const { return memo_.size(); }

 private:
  const Solver::Options& opt_;
  Solver::Result& res_;
  std::unordered_map<Key, Entry, KeyHash> memo_;
};

void CheckEncodable(const BoardState& s) {
  if (s.Hand.size() > kMaxHand) throw std::invalid_argument("the solver takes at most 23 hand cards");
  int32_t lo = 0, hi = 0;
  for (int y = 0; y < s.Row(); ++y)
    for (int x = 0; x < s.Col(); ++x)
      if (s.HasCard({x, y})) {
        lo = std::min(lo, s.Number({x, y}));
        hi = std::max(hi, s.Number({x, y}));
      }
  for (int32_t h : s.Hand) {
    lo = std::min(lo, h);
    hi = std::max(hi, h);
  }
  if (lo < 0 || hi > kMaxStartNumber) throw std::invalid_argument("the solver takes card numbers 0 to 200");
  // A number grows by at most one per card absorbed: 200 + 25 + 23 stays below 254.
}

}  // namespace

Solver::Result Solver::Solve(const BoardState& start, const Options& options) {
  CheckEncodable(start);
  Result res;
  Search search(options, res);
  const Entry root = search.Visit(start);
  res.states = search.Size();
  res.solutions = root.count;
  res.solvable = root.count > 0;
  res.capped = root.count >= options.solutionCap;
  res.clearingMaxNumber = root.count > 0 ? root.clearMax : 0;
  if (!res.solvable) return res;

  // Walk the first clearing sequence through the memo.
  BoardState s = start;
  while (!s.Hand.empty()) {
    std::optional<BoardState> chosen;
    Search::ForEachMove(s, [&](const Move& m, const BoardState& next, const Rules::Placement& p) {
      if (chosen) return;
      const Entry* e = search.Find(next);
      if (!e || e->count == 0) return;
      res.firstSolution.push_back(m);
      res.longestChain = std::max(res.longestChain, static_cast<int>(p.steps.size()));
      chosen = next;
    });
    if (!chosen) break;  // cannot happen for a memoised clearing state
    s = std::move(*chosen);
  }
  for (int y = 0; y < s.Row(); ++y)
    for (int x = 0; x < s.Col(); ++x)
      if (s.HasCard({x, y})) res.finalNumber = s.Number({x, y});
  return res;
}
