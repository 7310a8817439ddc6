/*
 * Proves states dead without searching them, and works out once what a board's holes settle.
 * CardDead tests a board against a Geometry and, if it survives, leaves its sorted numbers for
 * NumbersDead. Relaxation drops the cells and plays on numbers alone, remembering its answers
 * between calls. The cuts work one way: a state they let through may still be dead, so the search
 * has to play it out.
 */
#include "game/rules/SolverCuts.h"

namespace solver {

// The cuts above that look at numbers only; `values` ascending.
bool NumbersDead(const int32_t* values, int onBoard, const Hand& hand) {
  if (hand.size == 0) return onBoard != 1;
  if (onBoard > 0 && values[0] < hand[0]) return true;
  // With two hand cards the limit is 7: two placements absorb at most 8 cards, and one of those is
  // the first placement's survivor.
  if (onBoard > (kMaxAbsorbed - 1) * hand.size + 1) return true;
  // Hall's condition over runs of board numbers: the cards numbered a..b need their
  // absorbers among the hand cards numbered a - 3..b, at most four cards each.
  for (int i = 0; i < onBoard; ++i) {
    // A run starting at a later copy of the same number has the same absorbers and fewer cards, so
    // it could not fail where the first copy passes.
    if (i > 0 && values[i] == values[i - 1]) continue;
    const int32_t lo = values[i] - (kMaxAbsorbed - 1);
    int first = 0;
    while (first < hand.size && hand[first] < lo) ++first;
    int past = first;
    for (int j = i; j < onBoard; ++j) {
      while (past < hand.size && hand[past] <= values[j]) ++past;
      // Hand cards first to past - 1 are the absorbers. Five 5s against a hand of 2, 6, 7 leave
      // only the 2 in the range 2 to 5, and 5 > 4 means dead.
      if (j - i + 1 > kMaxAbsorbed * (past - first)) return true;
    }
  }
  // The test on values[0] above has passed, so hand[0] is the smallest number on the board and in
  // the hand together.
  const int32_t minAll = hand[0];
  int minCount = 0;
  for (int i = 0; i < hand.size && hand[i] == minAll; ++i) ++minCount;
  for (int i = 0; i < onBoard && values[i] == minAll; ++i) ++minCount;
  return minCount == 1 && onBoard + hand.size > 1;
}

// The cuts that look at one board card at a time; on the way, the board's numbers,
// ascending, for the cuts that look at numbers only.
bool CardDead(const BoardState& b, const Hand& hand, const Geometry& g, FixedList<int32_t, kCells>& numbers) {
  std::array<int32_t, kCells> values{};
  int onBoard = 0;
  uint32_t cards = 0;
  std::array<uint32_t, 2> climbs{};  // with two hand cards: the cards each can absorb
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) {
      const BoardCoordinate c{x, y};
      if (!b.HasCard(c)) continue;
      const int32_t v = b.Number(c);
      // Reads hand[0] unchecked, so the hand must not be empty; Dead settles that case before
      // calling here.
      if (v < hand[0]) return true;
      if (g.Isolated(CellIndex(c))) return true;
      const uint32_t bit = uint32_t{1} << CellIndex(c);
      cards |= bit;
      // A hand card h can absorb h to h + 3: a 4 that has absorbed three cards shows 7 and has one
      // absorption left.
      if (hand.size == 2)
        for (size_t h = 0; h < 2; ++h)
          if (v >= hand[static_cast<int>(h)] && v <= hand[static_cast<int>(h)] + kMaxAbsorbed - 1) climbs[h] |= bit;
      values[static_cast<size_t>(onBoard++)] = v;
    }
  const uint32_t freeCells = g.Playable() & ~cards;
  if (!g.Coverable(cards, freeCells, hand.size)) return true;
  if (hand.size == 2 && !g.TwoPlacementsFit(cards, freeCells, climbs[0], climbs[1])) return true;
  std::sort(values.begin(), values.begin() + onBoard);
  // Appended only once the board has passed, so the caller must hand in an empty list and may read
  // it only after false.
  for (int i = 0; i < onBoard; ++i) numbers.push_back(values[static_cast<size_t>(i)]);
  return false;
}

Geometry::Geometry(const BoardState& b) {
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) {
      if (b.IsBlank({x, y})) continue;
      // Cells are numbered by MaxSide, not by the board's own width, so a bit names the same cell
      // on boards of different widths.
      const int at = y * BoardState::MaxSide + x;
      bool reachable = false;
      for (BoardCoordinate d : Rules::NeighbourOffsets) reachable = reachable || !b.IsBlank({x + d.x, y + d.y});
      if (!reachable) isolated_ |= uint32_t{1} << at;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const BoardCoordinate q{x + dx, y + dy};
          if (std::abs(dx) + std::abs(dy) != 2 || b.IsBlank(q)) continue;
          // A straight offset such as (2, 0) has one cell between, (1, 0); a diagonal one such as
          // (1, 1) has two, (1, 0) and (0, 1), and either will do.
          const bool around = dx == 0 || dy == 0 ? !b.IsBlank({x + dx / 2, y + dy / 2})
                                                 : !b.IsBlank({x + dx, y}) || !b.IsBlank({x, y + dy});
          if (around) pairs_[static_cast<size_t>(at)] |= uint32_t{1} << (q.y * BoardState::MaxSide + q.x);
        }
    }
  ListCovers(b);
}

void Geometry::ListCovers(const BoardState& b) {
  std::array<uint32_t, kCells>& beside = beside_;
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) {
      if (b.IsBlank({x, y})) continue;
      playable_ |= uint32_t{1} << CellOf(x, y);
      for (BoardCoordinate d : Rules::NeighbourOffsets)
        if (!b.IsBlank({x + d.x, y + d.y})) beside[static_cast<size_t>(CellOf(x, y))] |= uint32_t{1} << CellOf(x + d.x, y + d.y);
    }
  std::vector<uint32_t> level;
  // m & (~m + 1) keeps the lowest set bit, so the first level holds each playable cell as a set of
  // its own.
  for (uint32_t m = playable_; m != 0; m &= m - 1) level.push_back(m & (~m + 1));
  for (int size = 1; size <= kMaxCover; ++size) {
    for (uint32_t set : level) {
      Cover c{set, 0};
      for (uint32_t m = set; m != 0; m &= m - 1) c.beside |= beside[static_cast<size_t>(__builtin_ctz(m))];
      for (uint32_t m = c.beside; m != 0; m &= m - 1) covers_[static_cast<size_t>(__builtin_ctz(m))].push_back(c);
    }
    // Taken after each size is filed, so the lists stay ordered by size and Coverable can read
    // just the prefix that fits the hand.
    for (size_t cell = 0; cell < kCells; ++cell) coverEnd_[cell][static_cast<size_t>(size)] = covers_[cell].size();
    // Adding only a cell beside a member keeps each set connected. The same set is reached from
    // several smaller ones, {a, b} from both a and b, hence the sort before unique.
    std::vector<uint32_t> grown;
    for (uint32_t set : level)
      for (uint32_t m = set; m != 0; m &= m - 1)
        for (uint32_t n = beside[static_cast<size_t>(__builtin_ctz(m))] & ~set; n != 0; n &= n - 1)
          grown.push_back(set | (n & (~n + 1)));
    std::sort(grown.begin(), grown.end());
    grown.erase(std::unique(grown.begin(), grown.end()), grown.end());
    level.swap(grown);
  }
}

bool Relaxation::Alive(const FixedList<int32_t, kCells>& board, const Hand& hand) {
  if (hand.size == 0) return board.size() == 1 && board[0] >= minFinal_;
  // The last card is the last one put down, grown by the at most four it absorbs.
  if (hand[hand.size - 1] + kMaxAbsorbed < minFinal_) return false;
  const int n = static_cast<int>(board.size());
  if (n >= playable_) return false;  // no free cell to put a card on
  if (n > (kMaxAbsorbed - 1) * hand.size + 1) return false;
  if (n > 0 && board[0] < hand[0]) return false;
  // The key leaves out playable_ and minFinal_; both are fixed for the object's life, so a stored
  // answer stays valid.
  const Key key = NumbersKey(board.begin(), n, hand);
  if (const Entry* found = memo_.Find(key)) return found->count > 0;
  bool alive = false;
  for (int i = 0; i < hand.size && !alive; ++i) {
    // Equal cards lie together in the ascending hand and leave the same rest, so one of them
    // answers for all.
    if (i > 0 && hand[i] == hand[i - 1]) continue;
    const Hand rest = hand.Without(i);
    // Recursion ends because rest is one card shorter. From board 2, 2 and hand 2 the ends are {2,
    // 2, 2}, {2, 3} and {4}; with the hand then empty only {4} can clear.
    alive = ForEachChainEnd(board, hand[i], 0, [&](const FixedList<int32_t, kCells>& end) { return Alive(end, rest); });
  }
  memo_.Insert(key, Entry{alive ? 1u : 0u, 0});
  return alive;
}

Symmetry::Symmetry(const BoardState& b) {
  const int c = b.Col(), r = b.Row();
  using Map = BoardCoordinate (*)(BoardCoordinate, int, int);
  std::vector<Map> maps = {
      [](BoardCoordinate p, int, int) { return p; },
      [](BoardCoordinate p, int cc, int) { return BoardCoordinate{cc - 1 - p.x, p.y}; },
      [](BoardCoordinate p, int, int rr) { return BoardCoordinate{p.x, rr - 1 - p.y}; },
      [](BoardCoordinate p, int cc, int rr) { return BoardCoordinate{cc - 1 - p.x, rr - 1 - p.y}; },
  };
  // These four swap x and y, which fits the board onto itself only when it is square: the two
  // diagonal flips, then the two quarter turns.
  if (c == r) {
    maps.push_back([](BoardCoordinate p, int, int) { return BoardCoordinate{p.y, p.x}; });
    maps.push_back([](BoardCoordinate p, int cc, int rr) { return BoardCoordinate{cc - 1 - p.y, rr - 1 - p.x}; });
    maps.push_back([](BoardCoordinate p, int cc, int) { return BoardCoordinate{cc - 1 - p.y, p.x}; });
    maps.push_back([](BoardCoordinate p, int, int rr) { return BoardCoordinate{p.y, rr - 1 - p.x}; });
  }
  for (int y = 0; y < r; ++y)
    for (int x = 0; x < c; ++x) cells_.push_back(static_cast<uint8_t>(y * BoardState::MaxSide + x));
  // Starts at 1 to pass over the identity, which Canonical covers by starting from the unmapped
  // key.
  for (size_t m = 1; m < maps.size(); ++m) {
    std::array<uint8_t, kCells> to{};
    bool keeps = true;
    for (int y = 0; y < r && keeps; ++y)
      for (int x = 0; x < c && keeps; ++x) {
        const BoardCoordinate q = maps[m]({x, y}, c, r);
        // Each map is one to one, so comparing every cell with its image is enough to show that
        // holes land on holes. A map that fails leaves the table half filled and is dropped.
        keeps = b.IsBlank(q) == b.IsBlank({x, y});
        to[static_cast<size_t>(y * BoardState::MaxSide + x)] = static_cast<uint8_t>(q.y * BoardState::MaxSide + q.x);
      }
    if (keeps) maps_.push_back(to);
  }
  // Built in the order of maps_, so one map number from Canonical picks a map and its inverse
  // alike.
  for (const auto& to : maps_) {
    std::array<uint8_t, kCells> back{};
    for (uint8_t i : cells_) back[to[i]] = i;
    inverse_.push_back(back);
  }
}

}  // namespace solver
