#include "game/rules/Solver.h"

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "game/rules/Rules.h"

namespace {

constexpr int kCells = BoardState::MaxSide * BoardState::MaxSide;
constexpr size_t kMaxHand = 23;
constexpr int32_t kMaxStartNumber = 200;
constexpr int kMaxAbsorbed = 4;  // one placement absorbs at most its four neighbours

// Board cells (0 free, 1 hole, 2 + n a card n) and the hand as a sorted list (n + 1,
// 0 past its end): the order of the hand does not change what can still happen.
struct Key {
  std::array<uint8_t, kCells + kMaxHand> bytes{};
  // Word by word: a look-up compares keys on every probe.
  bool operator==(const Key& o) const {
    uint64_t a[6], b[6];
    std::memcpy(a, bytes.data(), sizeof a);
    std::memcpy(b, o.bytes.data(), sizeof b);
    uint64_t diff = 0;
    for (int i = 0; i < 6; ++i) diff |= a[i] ^ b[i];
    return diff == 0;
  }
  bool Empty() const { return *this == Key{}; }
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

// Open addressing with linear probing: a look-up touches one or two cache lines, where
// a node-based map chases pointers. Memoised states always hold a hand card, whose byte
// is never 0, so the all-zero key marks an empty slot.
class Memo {
 public:
  Memo() : slots_(kInitial), mask_(kInitial - 1) {}

  const Entry* Find(const Key& k) const {
    for (size_t i = KeyHash{}(k) & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.key == k) return &s.entry;
      if (s.key.Empty()) return nullptr;
    }
  }
  void Insert(const Key& k, const Entry& e) {
    if ((size_ + 1) * 10 > slots_.size() * 7) Grow();
    Place(k, e);
    ++size_;
  }
  size_t size() const { return size_; }

 private:
  static constexpr size_t kInitial = 1 << 12;
  struct Slot {
    Key key;
    Entry entry;
  };
  void Place(const Key& k, const Entry& e) {
    size_t i = KeyHash{}(k) & mask_;
    while (!slots_[i].key.Empty()) i = (i + 1) & mask_;
    slots_[i] = Slot{k, e};
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& s : old)
      if (!s.key.Empty()) Place(s.key, s.entry);
  }

  std::vector<Slot> slots_;
  size_t mask_;
  size_t size_ = 0;
};

// The cards still to play, smallest first: the order of the hand does not change what
// can still happen, so states that differ only in hand order are one state.
struct Hand {
  std::array<int32_t, kMaxHand> cards{};
  int size = 0;

  static Hand Of(const std::vector<int32_t>& deck) {
    Hand h;
    for (int32_t c : deck) h.cards[static_cast<size_t>(h.size++)] = c;
    std::sort(h.cards.begin(), h.cards.begin() + h.size);
    return h;
  }
  Hand Without(int i) const {
    Hand h = *this;
    for (int j = i; j + 1 < size; ++j) h.cards[static_cast<size_t>(j)] = cards[static_cast<size_t>(j) + 1];
    --h.size;
    return h;
  }
  int32_t operator[](int i) const { return cards[static_cast<size_t>(i)]; }
};

Key Encode(const BoardState& b, const Hand& hand) {
  Key k;
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) {
      const BoardCoordinate c{x, y};
      k.bytes[static_cast<size_t>(y * BoardState::MaxSide + x)] =
          b.HasCard(c) ? static_cast<uint8_t>(2 + b.Number(c)) : (b.IsBlank(c) ? 1 : 0);
    }
  for (int i = 0; i < hand.size; ++i) k.bytes[static_cast<size_t>(kCells + i)] = static_cast<uint8_t>(hand[i] + 1);
  return k;
}

// The board's numbers (ascending) and the hand as one key: the numbers without their
// places, as the relaxations below see a state.
Key NumbersKey(const int32_t* board, int onBoard, const Hand& hand) {
  Key key;
  for (int i = 0; i < onBoard; ++i) key.bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(board[i] + 1);
  for (int i = 0; i < hand.size; ++i) key.bytes[static_cast<size_t>(kCells + i)] = static_cast<uint8_t>(hand[i] + 1);
  return key;
}

// The number of the last card on the board in row order: the card a cleared board ends on.
int32_t LastCard(const BoardState& b) {
  int32_t last = 0;
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x)
      if (b.HasCard({x, y})) last = b.Number({x, y});
  return last;
}

// Every distinct move from `b`: each number of `numbers` (first `count`) not seen earlier
// in it, on each free cell in row order, played on a copy of the board. `skip(index,
// cell)` leaves a move out before anything is copied; `visit(index, cell, next,
// placement)` returns true to stop the walk, and then so does this.
template <class Skip, class Visit>
bool ForEachMove(const BoardState& b, const int32_t* numbers, int count, Skip&& skip, Visit&& visit) {
  for (int i = 0; i < count; ++i) {
    if (std::find(numbers, numbers + i, numbers[i]) != numbers + i) continue;  // same number, same moves
    for (int y = 0; y < b.Row(); ++y)
      for (int x = 0; x < b.Col(); ++x) {
        const BoardCoordinate cell{x, y};
        if (!Rules::CanPlace(b, cell) || skip(i, cell)) continue;
        BoardState next = b;
        const Rules::Placement p = Rules::ResolvePlacement(next, cell, numbers[i]);
        if (visit(i, cell, next, p)) return true;
      }
  }
  return false;
}
template <class Visit>
bool ForEachMove(const BoardState& b, const int32_t* numbers, int count, Visit&& visit) {
  return ForEachMove(b, numbers, count, [](int, BoardCoordinate) { return false; }, visit);
}

int32_t ShownMax(const BoardState& b, const Hand& hand) {
  int32_t m = hand.size > 0 ? hand[hand.size - 1] : 0;
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) m = std::max(m, b.Number({x, y}));
  return m;
}

// True when no line of play from here can clear. While cards remain in the hand the last
// card standing is the survivor of the last placement, so every card now on the board
// must still be absorbed, and only a placement next to it can absorb it, by a survivor
// that grew from a hand card no larger than it. Hence a state is dead when:
//  - a board card has no neighbour cell but holes;
//  - a board card is smaller than every hand card;
//  - the board holds more than 3r + 1 cards for r hand cards: one placement absorbs at
//    most its four neighbours, and r placements must absorb the board and r - 1 cards;
//  - a survivor that absorbs a card of number v has absorbed v - h cards before it, so
//    only a hand card h from v - 3 to v can absorb it; the board cards numbered a to b
//    are more than four per hand card numbered a - 3 to b;
//  - the board needs more placements than the hand has (Chains);
//  - one card alone shows the smallest number in play among others: nothing can ever
//    absorb it, and a card placed after it would stay beside it.
//  - the cells the placements still to come can use cannot lie beside every card
//    (Geometry::Coverable, and with two hand cards Geometry::TwoPlacementsFit).
// Two board cards can fall to the same placement only if both touch its cell: they are
// two steps apart around a cell that is not a hole, and their numbers lie within the
// three steps one survivor can climb. Cards no two of which can share a placement each
// need a placement of their own; more of them than hand cards means a dead state.

// What the holes settle for a whole search (holes never change): the cells with no
// neighbour but holes, and for each cell the cells two steps away around a cell that is
// not a hole.
class Geometry {
 public:
  explicit Geometry(const BoardState& b) {
    for (int y = 0; y < b.Row(); ++y)
      for (int x = 0; x < b.Col(); ++x) {
        if (b.IsBlank({x, y})) continue;
        const int at = y * BoardState::MaxSide + x;
        bool reachable = false;
        for (BoardCoordinate d : Rules::NeighbourOffsets) reachable = reachable || !b.IsBlank({x + d.x, y + d.y});
        if (!reachable) isolated_ |= uint32_t{1} << at;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            const BoardCoordinate q{x + dx, y + dy};
            if (std::abs(dx) + std::abs(dy) != 2 || b.IsBlank(q)) continue;
            const bool around = dx == 0 || dy == 0 ? !b.IsBlank({x + dx / 2, y + dy / 2})
                                                   : !b.IsBlank({x + dx, y}) || !b.IsBlank({x, y + dy});
            if (around) pairs_[static_cast<size_t>(at)] |= uint32_t{1} << (q.y * BoardState::MaxSide + q.x);
          }
      }
    ListCovers(b);
  }
  bool Isolated(int cell) const { return isolated_ >> cell & 1; }
  uint32_t Pairs(int cell) const { return pairs_[static_cast<size_t>(cell)]; }

  // Every card but the last survivor is absorbed by a later placement, which sits beside
  // it: so the cells of the placements still to come form a connected set of at most one
  // per hand card, the first of them free now, and every card on the board lies beside
  // one of them. False when no such set exists; sets of more than kMaxCover cells are not
  // listed, so larger hands always pass.
  bool Coverable(uint32_t cards, uint32_t freeCells, int handSize) const {
    if (handSize > kMaxCover) return true;
    if (cards == 0) return freeCells != 0;
    // Only the sets beside the first card can be beside them all.
    const size_t first = static_cast<size_t>(__builtin_ctz(cards));
    const std::vector<Cover>& covers = covers_[first];
    const size_t end = coverEnd_[first][static_cast<size_t>(handSize)];
    for (size_t i = 0; i < end; ++i)
      if ((cards & ~covers[i].beside) == 0 && (covers[i].cells & freeCells) != 0) return true;
    return false;
  }
  uint32_t Playable() const { return playable_; }

  // The last two placements go on two cells side by side (the second absorbs the first's
  // survivor), the first of them free now, and each card lies beside the one whose hand
  // card can climb to its number: `first` and `second` are the cards the two hand cards
  // can absorb, either way round.
  bool TwoPlacementsFit(uint32_t cards, uint32_t freeCells, uint32_t first, uint32_t second) const {
    if (cards == 0) return true;
    const auto fits = [&](size_t p, size_t q, uint32_t atP, uint32_t atQ) {
      return (freeCells >> p & 1) && (cards & ~((beside_[p] & atP) | (beside_[q] & atQ))) == 0;
    };
    // The first card lies beside one of the two cells.
    for (uint32_t m = beside_[static_cast<size_t>(__builtin_ctz(cards))]; m != 0; m &= m - 1) {
      const size_t p = static_cast<size_t>(__builtin_ctz(m));
      for (uint32_t n = beside_[p]; n != 0; n &= n - 1) {
        const size_t q = static_cast<size_t>(__builtin_ctz(n));
        if (fits(p, q, first, second) || fits(p, q, second, first) || fits(q, p, first, second) ||
            fits(q, p, second, first))
          return true;
      }
    }
    return false;
  }

 private:
  static constexpr int kMaxCover = 3;
  struct Cover {
    uint32_t cells = 0;
    uint32_t beside = 0;  // cells beside some cell of the set
  };
  void ListCovers(const BoardState& b) {
    std::array<uint32_t, kCells>& beside = beside_;
    for (int y = 0; y < b.Row(); ++y)
      for (int x = 0; x < b.Col(); ++x) {
        if (b.IsBlank({x, y})) continue;
        playable_ |= uint32_t{1} << CellOf(x, y);
        for (BoardCoordinate d : Rules::NeighbourOffsets)
          if (!b.IsBlank({x + d.x, y + d.y})) beside[static_cast<size_t>(CellOf(x, y))] |= uint32_t{1} << CellOf(x + d.x, y + d.y);
      }
    std::vector<uint32_t> level;
    for (uint32_t m = playable_; m != 0; m &= m - 1) level.push_back(m & (~m + 1));
    for (int size = 1; size <= kMaxCover; ++size) {
      for (uint32_t set : level) {
        Cover c{set, 0};
        for (uint32_t m = set; m != 0; m &= m - 1) c.beside |= beside[static_cast<size_t>(__builtin_ctz(m))];
        for (uint32_t m = c.beside; m != 0; m &= m - 1) covers_[static_cast<size_t>(__builtin_ctz(m))].push_back(c);
      }
      for (size_t cell = 0; cell < kCells; ++cell) coverEnd_[cell][static_cast<size_t>(size)] = covers_[cell].size();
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
  static int CellOf(int x, int y) { return y * BoardState::MaxSide + x; }

  uint32_t isolated_ = 0;
  uint32_t playable_ = 0;
  std::array<uint32_t, kCells> beside_{};  // the cells that are not holes beside each cell
  std::array<uint32_t, kCells> pairs_{};
  // For each cell, the sets beside it, smallest first; those of at most n cells end at
  // coverEnd_[cell][n].
  std::array<std::vector<Cover>, kCells> covers_;
  std::array<std::array<size_t, kMaxCover + 1>, kCells> coverEnd_{};
};

int CellIndex(BoardCoordinate c) { return c.y * BoardState::MaxSide + c.x; }

// Whether a number put on a cell merges, for every cell and number of one board at once:
// bit n of a cell's mask is set when a neighbour shows n (numbers from 64 up are asked
// of the rules).
class Neighbours {
 public:
  explicit Neighbours(const BoardState& b) : b_(b) {
    for (int y = 0; y < b.Row(); ++y)
      for (int x = 0; x < b.Col(); ++x) {
        if (!b.HasCard({x, y}) || b.Number({x, y}) >= 64) continue;
        const uint64_t bit = uint64_t{1} << b.Number({x, y});
        for (BoardCoordinate d : Rules::NeighbourOffsets) {
          const BoardCoordinate q{x + d.x, y + d.y};
          if (b.Inside(q)) around_[static_cast<size_t>(CellIndex(q))] |= bit;
        }
      }
  }
  bool Merges(BoardCoordinate cell, int32_t number) const {
    if (number >= 64) return !Rules::MergeTargets(b_, cell, number).empty();
    return around_[static_cast<size_t>(CellIndex(cell))] >> number & 1;
  }

 private:
  const BoardState& b_;
  std::array<uint64_t, kCells> around_{};
};

// The cards of a board as bit sets over cells, with the cards each may share a placement
// with; the greedy count of cards that need a placement of their own is then a few bit
// operations, and a card put down beside nothing it merges with is added without a copy
// of the board.
class Chains {
 public:
  Chains(const BoardState& b, const Geometry& g) : geometry_(g) {
    for (int y = 0; y < b.Row(); ++y)
      for (int x = 0; x < b.Col(); ++x)
        if (b.HasCard({x, y})) {
          const int at = CellIndex({x, y});
          cards_ |= uint32_t{1} << at;
          number_[static_cast<size_t>(at)] = b.Number({x, y});
          ++count_;
        }
    for (uint32_t m = cards_; m != 0; m &= m - 1) share_[Low(m)] = ShareOf(Low(m), number_[Low(m)]);
  }

  // True when more cards than `handSize` need a placement of their own; with `cell` >= 0,
  // on the board that a card numbered `number` put there, merging nothing, leaves.
  uint32_t Cards() const { return cards_; }
  bool TooMany(int handSize, int cell = -1, int32_t number = 0) const {
    const uint32_t added = cell >= 0 ? uint32_t{1} << cell : 0;
    if (count_ + (cell >= 0) <= handSize) return false;
    const uint32_t addedShare = cell >= 0 ? ShareOf(static_cast<size_t>(cell), number) : 0;
    const uint32_t all = cards_ | added;
    auto shareOf = [&](int at) {
      if (cell == at) return addedShare;
      return share_[static_cast<size_t>(at)] | ((addedShare >> at & 1) ? added : 0);
    };
    // Once in row order and once backwards.
    uint32_t chosen = 0;
    int k = 0;
    for (uint32_t m = all; m != 0; m &= m - 1) {
      const int at = static_cast<int>(Low(m));
      if ((shareOf(at) & chosen) != 0) continue;
      chosen |= uint32_t{1} << at;
      if (++k > handSize) return true;
    }
    chosen = 0;
    k = 0;
    for (uint32_t m = all; m != 0;) {
      const int at = 31 - __builtin_clz(m);
      m &= ~(uint32_t{1} << at);
      if ((shareOf(at) & chosen) != 0) continue;
      chosen |= uint32_t{1} << at;
      if (++k > handSize) return true;
    }
    return false;
  }

 private:
  static size_t Low(uint32_t m) { return static_cast<size_t>(__builtin_ctz(m)); }
  uint32_t ShareOf(size_t at, int32_t number) const {
    uint32_t out = 0;
    for (uint32_t m = geometry_.Pairs(static_cast<int>(at)) & cards_; m != 0; m &= m - 1)
      if (std::abs(number_[Low(m)] - number) <= kMaxAbsorbed - 1) out |= uint32_t{1} << Low(m);
    return out;
  }

  const Geometry& geometry_;
  uint32_t cards_ = 0;
  int count_ = 0;
  std::array<int32_t, kCells> number_{};
  std::array<uint32_t, kCells> share_{};
};

// The cuts above that look at numbers only; `values` ascending.
bool NumbersDead(const int32_t* values, int onBoard, const Hand& hand) {
  if (hand.size == 0) return onBoard != 1;
  if (onBoard > 0 && values[0] < hand[0]) return true;
  if (onBoard > (kMaxAbsorbed - 1) * hand.size + 1) return true;
  // Hall's condition over runs of board numbers: the cards numbered a..b need their
  // absorbers among the hand cards numbered a - 3..b, at most four cards each.
  for (int i = 0; i < onBoard; ++i) {
    if (i > 0 && values[i] == values[i - 1]) continue;
    const int32_t lo = values[i] - (kMaxAbsorbed - 1);
    int first = 0;
    while (first < hand.size && hand[first] < lo) ++first;
    int past = first;
    for (int j = i; j < onBoard; ++j) {
      while (past < hand.size && hand[past] <= values[j]) ++past;
      if (j - i + 1 > kMaxAbsorbed * (past - first)) return true;
    }
  }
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
      if (v < hand[0]) return true;
      if (g.Isolated(CellIndex(c))) return true;
      const uint32_t bit = uint32_t{1} << CellIndex(c);
      cards |= bit;
      if (hand.size == 2)
        for (size_t h = 0; h < 2; ++h)
          if (v >= hand[static_cast<int>(h)] && v <= hand[static_cast<int>(h)] + kMaxAbsorbed - 1) climbs[h] |= bit;
      values[static_cast<size_t>(onBoard++)] = v;
    }
  const uint32_t freeCells = g.Playable() & ~cards;
  if (!g.Coverable(cards, freeCells, hand.size)) return true;
  if (hand.size == 2 && !g.TwoPlacementsFit(cards, freeCells, climbs[0], climbs[1])) return true;
  std::sort(values.begin(), values.begin() + onBoard);
  for (int i = 0; i < onBoard; ++i) numbers.push_back(values[static_cast<size_t>(i)]);
  return false;
}

// Dead, with the board's numbers left in `numbers` when it is not.
bool Dead(const BoardState& b, const Hand& hand, const Geometry& g, FixedList<int32_t, kCells>& numbers) {
  if (hand.size == 0) return !Rules::IsCleared(b);
  return CardDead(b, hand, g, numbers) || NumbersDead(numbers.begin(), static_cast<int>(numbers.size()), hand) ||
         (static_cast<int>(numbers.size()) > hand.size && Chains(b, g).TooMany(hand.size));
}
bool Dead(const BoardState& b, const Hand& hand, const Geometry& g) {
  FixedList<int32_t, kCells> numbers;
  return Dead(b, hand, g, numbers);
}

int PlayableCells(const BoardState& b) {
  int n = 0;
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) n += !b.IsBlank({x, y});
  return n;
}
FixedList<int32_t, kCells> Numbers(const BoardState& b) {
  std::array<int32_t, kCells> v{};
  int n = 0;
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x)
      if (b.HasCard({x, y})) v[static_cast<size_t>(n++)] = b.Number({x, y});
  std::sort(v.begin(), v.begin() + n);
  FixedList<int32_t, kCells> out;
  for (int i = 0; i < n; ++i) out.push_back(v[static_cast<size_t>(i)]);
  return out;
}

// One placement over the numbers without their places: the survivor, showing `current`
// after absorbing `absorbed` cards, may stop there (it joins the board) or absorb one or
// more of the copies of its number, at most four cards in all. `end(board)` sees every
// board a placement can leave and returns true to stop; then so does this.
template <class End>
bool ForEachChainEnd(const FixedList<int32_t, kCells>& board, int32_t current, int absorbed, End&& end) {
  const int n = static_cast<int>(board.size());
  int first = 0;
  while (first < n && board[static_cast<size_t>(first)] < current) ++first;
  int same = 0;
  while (first + same < n && board[static_cast<size_t>(first + same)] == current) ++same;
  if (n + 1 <= kCells) {
    FixedList<int32_t, kCells> stop;
    for (int i = 0; i < first; ++i) stop.push_back(board[static_cast<size_t>(i)]);
    stop.push_back(current);
    for (int i = first; i < n; ++i) stop.push_back(board[static_cast<size_t>(i)]);
    if (end(stop)) return true;
  }
  for (int a = 1; a <= same && absorbed + a <= kMaxAbsorbed; ++a) {
    FixedList<int32_t, kCells> next;
    for (int i = 0; i < n; ++i)
      if (i < first || i >= first + a) next.push_back(board[static_cast<size_t>(i)]);
    if (ForEachChainEnd(next, current + a, absorbed + a, end)) return true;
  }
  return false;
}

// The board's numbers once `number` has gone down beside nothing it merges with.
FixedList<int32_t, kCells> WithNumber(const FixedList<int32_t, kCells>& board, int32_t number) {
  FixedList<int32_t, kCells> out;
  size_t i = 0;
  for (; i < board.size() && board[i] < number; ++i) out.push_back(board[i]);
  out.push_back(number);
  for (; i < board.size(); ++i) out.push_back(board[i]);
  return out;
}

// A card that merges with nothing adds its number to the board's numbers wherever it
// goes, so a verdict on the numbers alone holds for every such placement of it: asked
// once per hand card instead of once per free cell.
template <class Verdict>
class PlainPlacements {
 public:
  PlainPlacements(const BoardState& b, const Hand& hand, Verdict verdict)
      : b_(b), hand_(hand), numbers_(Numbers(b)), verdict_(verdict) {}
  // True when the move of hand card `i` onto `cell` merges nothing and the verdict cuts it.
  bool Cut(int i, BoardCoordinate cell) { return Rules::MergeTargets(b_, cell, hand_[i]).empty() && CutPlain(i); }
  // The same for a move of hand card `i` known to merge nothing.
  bool CutPlain(int i) {
    int8_t& known = known_[static_cast<size_t>(i)];
    if (known == 0) known = verdict_(WithNumber(numbers_, hand_[i]), hand_.Without(i)) ? 1 : 2;
    return known == 1;
  }

 private:
  const BoardState& b_;
  const Hand& hand_;
  FixedList<int32_t, kCells> numbers_;
  Verdict verdict_;
  std::array<int8_t, kMaxHand> known_{};  // 0 not asked, 1 cut, 2 kept
};

// The hand and the board's numbers without their places: a placement of h absorbs a
// copies of h, then b copies of h + a, and so on, at most four cards in all, and may stop
// after any step; the card goes down while the board has a free cell. Every real line of
// play is one of these, so a state this cannot clear cannot clear at all. Its states are
// few (multisets of small numbers), and one answer serves every board with the same
// numbers, so it cuts whole families of placements that the board-level tests let by.
class Relaxation {
 public:
  Relaxation(int playableCells, int32_t minFinal) : playable_(playableCells), minFinal_(minFinal) {}

  // `board`: the board's numbers, ascending.
  bool Alive(const FixedList<int32_t, kCells>& board, const Hand& hand) {
    if (hand.size == 0) return board.size() == 1 && board[0] >= minFinal_;
    // The last card is the last one put down, grown by the at most four it absorbs.
    if (hand[hand.size - 1] + kMaxAbsorbed < minFinal_) return false;
    const int n = static_cast<int>(board.size());
    if (n >= playable_) return false;  // no free cell to put a card on
    if (n > (kMaxAbsorbed - 1) * hand.size + 1) return false;
    if (n > 0 && board[0] < hand[0]) return false;
    const Key key = NumbersKey(board.begin(), n, hand);
    if (const Entry* found = memo_.Find(key)) return found->count > 0;
    bool alive = false;
    for (int i = 0; i < hand.size && !alive; ++i) {
      if (i > 0 && hand[i] == hand[i - 1]) continue;
      const Hand rest = hand.Without(i);
      alive = ForEachChainEnd(board, hand[i], 0, [&](const FixedList<int32_t, kCells>& end) { return Alive(end, rest); });
    }
    memo_.Insert(key, Entry{alive ? 1u : 0u, 0});
    return alive;
  }

 private:
  int playable_;
  int32_t minFinal_;
  Memo memo_;
};

// The board's symmetries that keep every hole a hole (holes never change). Two states
// one of them maps onto each other have the same clearing sequences, mapped move by
// move, so they share one memo entry: the smallest encoding among the images.
class Symmetry {
 public:
  explicit Symmetry(const BoardState& b) {
    const int c = b.Col(), r = b.Row();
    using Map = BoardCoordinate (*)(BoardCoordinate, int, int);
    std::vector<Map> maps = {
        [](BoardCoordinate p, int, int) { return p; },
        [](BoardCoordinate p, int cc, int) { return BoardCoordinate{cc - 1 - p.x, p.y}; },
        [](BoardCoordinate p, int, int rr) { return BoardCoordinate{p.x, rr - 1 - p.y}; },
        [](BoardCoordinate p, int cc, int rr) { return BoardCoordinate{cc - 1 - p.x, rr - 1 - p.y}; },
    };
    if (c == r) {
      maps.push_back([](BoardCoordinate p, int, int) { return BoardCoordinate{p.y, p.x}; });
      maps.push_back([](BoardCoordinate p, int cc, int rr) { return BoardCoordinate{cc - 1 - p.y, rr - 1 - p.x}; });
      maps.push_back([](BoardCoordinate p, int cc, int) { return BoardCoordinate{cc - 1 - p.y, p.x}; });
      maps.push_back([](BoardCoordinate p, int, int rr) { return BoardCoordinate{p.y, rr - 1 - p.x}; });
    }
    for (size_t m = 1; m < maps.size(); ++m) {
      std::array<uint8_t, kCells> to{};
      bool keeps = true;
      for (int y = 0; y < r && keeps; ++y)
        for (int x = 0; x < c && keeps; ++x) {
          const BoardCoordinate q = maps[m]({x, y}, c, r);
          keeps = b.IsBlank(q) == b.IsBlank({x, y});
          to[static_cast<size_t>(y * BoardState::MaxSide + x)] = static_cast<uint8_t>(q.y * BoardState::MaxSide + q.x);
        }
      if (keeps) maps_.push_back(to);
    }
    for (int y = 0; y < r; ++y)
      for (int x = 0; x < c; ++x) cells_.push_back(static_cast<uint8_t>(y * BoardState::MaxSide + x));
  }

  // Rewrites the board part of `k` to the smallest of its images.
  void Canonical(Key& k) const {
    if (maps_.empty()) return;
    std::array<uint8_t, kCells> best{}, image{};
    std::memcpy(best.data(), k.bytes.data(), kCells);
    for (const auto& to : maps_) {
      image.fill(0);
      for (uint8_t i : cells_) image[to[i]] = k.bytes[i];
      // Images mostly part within the first few cells.
      for (int i = 0; i < kCells; ++i)
        if (image[static_cast<size_t>(i)] != best[static_cast<size_t>(i)]) {
          if (image[static_cast<size_t>(i)] < best[static_cast<size_t>(i)]) best = image;
          break;
        }
    }
    std::memcpy(k.bytes.data(), best.data(), kCells);
  }

 private:
  std::vector<std::array<uint8_t, kCells>> maps_;  // cell index to image index, identity left out
  std::vector<uint8_t> cells_;
};

class Search {
 public:
  // Counting adds up the clearing sequences of every state, up to the cap. Deciding only
  // asks whether a state clears with a last card of at least `minFinal`, and stops at the
  // first clearing move.
  enum class Mode { Count, Decide };
  Search(const Solver::Options& o, Solver::Result& r, const BoardState& start, Mode mode, int32_t minFinal)
      : opt_(o), res_(r), mode_(mode), minFinal_(minFinal), relaxation_(PlayableCells(start), minFinal),
        symmetry_(start), geometry_(start) {}

  // `b` holds no hand of its own; `hand` is the rest of the deck.
  // `boardMax`, when known, is the largest number on `b`: a child's is its parent's or
  // the survivor's, so it is not looked for again.
  Entry Visit(const BoardState& b, const Hand& hand, int32_t boardMax = -1) {
    if (boardMax < 0) boardMax = ShownMax(b, Hand{});
    const int32_t shown = std::max(boardMax, hand.size > 0 ? hand[hand.size - 1] : 0);
    res_.maxNumber = std::max(res_.maxNumber, shown);
    if (hand.size == 0) return Rules::IsCleared(b) && shown >= minFinal_ ? Entry{1, shown} : Entry{};
    if (saturated_) return Entry{};
    // Most children are dead; telling so costs less than a memo look-up, so dead states
    // are never stored.
    if (opt_.prune) {
      FixedList<int32_t, kCells> numbers;
      if (Dead(b, hand, geometry_, numbers) || !relaxation_.Alive(numbers, hand)) return Entry{};
    }
    const Key key = KeyOf(b, hand);
    if (const Entry* found = memo_.Find(key)) return *found;
    if (memo_.size() >= opt_.stateLimit) {
      res_.complete = false;
      return Entry{};
    }
    Entry e;
    // A yes-or-no question tries placements that merge first: they shrink the board, so
    // clearing lines come early. A count looks at every move anyway, in cell order.
    const bool mergesFirst = mode_ == Mode::Decide;
    bool done = false;       // saturated, or decided
    bool saturatesHere = false;
    // What the child's own number-only cuts would say; a child with an empty hand is
    // judged by the clear condition instead.
    PlainPlacements plain(b, hand, [&](const FixedList<int32_t, kCells>& numbers, const Hand& rest) {
      return opt_.prune && rest.size > 0 &&
             (NumbersDead(numbers.begin(), static_cast<int>(numbers.size()), rest) || !relaxation_.Alive(numbers, rest));
    });
    // A move that merges nothing leaves the board a card more, so the child's own board
    // cuts are asked here, before the board is copied: most children die of them.
    std::optional<Chains> chains;
    if (opt_.prune && hand.size > 1) chains.emplace(b, geometry_);
    const Neighbours neighbours(b);
    for (int pass = 0; pass < (mergesFirst ? 2 : 1) && !done; ++pass) {
      const auto skip = [&](int i, BoardCoordinate cell) {
        const bool merges = neighbours.Merges(cell, hand[i]);
        if (mergesFirst && merges == (pass == 1)) return true;
        if (merges) return false;
        if (plain.CutPlain(i)) return true;
        const int at = CellIndex(cell);
        if (!chains) return false;
        const uint32_t cards = chains->Cards() | uint32_t{1} << at;
        return geometry_.Isolated(at) || !geometry_.Coverable(cards, geometry_.Playable() & ~cards, hand.size - 1) ||
               chains->TooMany(hand.size - 1, at, hand[i]);
      };
      done = ForEachMove(b, hand.cards.data(), hand.size, skip,
                         [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement& p) {
        line_.push_back({hand[i], cell});
        const Entry c = Visit(next, hand.Without(i), std::max(boardMax, p.finalNumber));
        line_.pop_back();
        // Once the sequences found reach the cap, so has the start's count; what is left
        // half-counted is never stored.
        if (saturated_) return true;
        if (c.count == 0) return false;
        const uint32_t before = e.count;
        e.count = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{e.count} + c.count, opt_.solutionCap));
        e.clearMax = std::max({e.clearMax, c.clearMax, shown});
        if (mode_ == Mode::Decide) return true;
        found_ += e.count - before;
        if (found_ >= opt_.solutionCap) {
          // The moves down to here, and this one, start a clearing line whose rest the
          // memo holds in full.
          saturated_ = saturatesHere = true;
          foundLine_ = line_;
          foundLine_.push_back({hand[i], cell});
          return true;
        }
        return false;
      });
    }
    if (saturated_) return saturatesHere ? e : Entry{};
    memo_.Insert(key, e);
    if (mode_ == Mode::Decide && done) return e;
    found_ -= e.count;  // the parent adds it back as its own
    return e;
  }

  bool Saturated() const { return saturated_; }
  const std::vector<std::pair<int32_t, BoardCoordinate>>& FoundLine() const { return foundLine_; }

  // Whether a state clears, as far as the search has settled it, without searching.
  bool Known(const BoardState& b, const Hand& hand) {
    if (hand.size == 0) return Rules::IsCleared(b) && ShownMax(b, hand) >= minFinal_;
    if (opt_.prune && (Dead(b, hand, geometry_) || !relaxation_.Alive(Numbers(b), hand))) return false;
    const Entry* e = memo_.Find(KeyOf(b, hand));
    return e && e->count > 0;
  }
  size_t Size() const { return memo_.size(); }

 private:
  Key KeyOf(const BoardState& b, const Hand& hand) const {
    Key k = Encode(b, hand);
    symmetry_.Canonical(k);
    return k;
  }

  const Solver::Options& opt_;
  Solver::Result& res_;
  Mode mode_;
  int32_t minFinal_;
  bool saturated_ = false;
  // The counts so far of the states on the path from the start, added up: each counts
  // sequences the others do not (they part at different states), so the start's count
  // is at least this much.
  uint64_t found_ = 0;
  std::vector<std::pair<int32_t, BoardCoordinate>> line_, foundLine_;  // (number, cell) from the start
  Memo memo_;
  Relaxation relaxation_;
  Symmetry symmetry_;
  Geometry geometry_;
};

// The largest number any board reachable from the start shows, dead ends included.
// Numbers in play never fall, and a card grows only while it is put down, by the at most
// four cards it absorbs; so from a state the largest number to come is bounded by the
// same play over the numbers without their places (bounded by free cells only), and
// lines whose bound cannot beat the best seen so far are left out.
class Reach {
 public:
  Reach(const Solver::Options& o, Solver::Result& r, const BoardState& start)
      : opt_(o), res_(r), playable_(PlayableCells(start)), symmetry_(start) {}

  void Visit(const BoardState& b, const Hand& hand) {
    res_.maxNumber = std::max(res_.maxNumber, ShownMax(b, hand));
    if (hand.size == 0 || stopped_) return;
    // No dead-state cut here: a line that can no longer clear may still show a larger
    // number, and the player sees it all the same.
    if (Bound(Numbers(b), hand) <= res_.maxNumber) return;
    Key key = Encode(b, hand);
    symmetry_.Canonical(key);
    if (seen_.Find(key)) return;
    if (seen_.size() >= opt_.stateLimit) {
      res_.complete = false;
      stopped_ = true;
      return;
    }
    seen_.Insert(key, Entry{1, 0});
    // A placement that merges nothing shows nothing new itself.
    PlainPlacements plain(b, hand, [&](const FixedList<int32_t, kCells>& numbers, const Hand& rest) {
      return Bound(numbers, rest) <= res_.maxNumber;
    });
    ForEachMove(b, hand.cards.data(), hand.size, [&](int i, BoardCoordinate cell) { return plain.Cut(i, cell); },
                [&](int i, BoardCoordinate, const BoardState& next, const Rules::Placement&) {
                  Visit(next, hand.Without(i));
                  return false;
                });
  }
  size_t Size() const { return seen_.size() + bounds_.size(); }

 private:
  int32_t Bound(const FixedList<int32_t, kCells>& board, const Hand& hand) {
    int32_t shown = hand.size > 0 ? hand[hand.size - 1] : 0;
    if (!board.empty()) shown = std::max(shown, board.back());
    if (hand.size == 0 || static_cast<int>(board.size()) >= playable_) return shown;
    const Key key = NumbersKey(board.begin(), static_cast<int>(board.size()), hand);
    if (const Entry* found = bounds_.Find(key)) return found->clearMax;
    int32_t best = shown;
    for (int i = 0; i < hand.size; ++i) {
      if (i > 0 && hand[i] == hand[i - 1]) continue;
      const Hand rest = hand.Without(i);
      ForEachChainEnd(board, hand[i], 0, [&](const FixedList<int32_t, kCells>& end) {
        best = std::max(best, Bound(end, rest));
        return false;
      });
    }
    bounds_.Insert(key, Entry{1, best});
    return best;
  }

  const Solver::Options& opt_;
  Solver::Result& res_;
  int playable_;
  Symmetry symmetry_;
  bool stopped_ = false;
  Memo seen_;
  Memo bounds_;  // entry's clearMax holds the bound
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

namespace {

// Walks the first clearing sequence, in deal order then cell order, asking `search`
// (whose memo holds most answers already) which moves still clear.
void WalkFirstSolution(Search& search, BoardState board, std::vector<int32_t> dealt, Solver::Result& res) {
  while (!dealt.empty()) {
    const bool advanced = ForEachMove(
        board, dealt.data(), static_cast<int>(dealt.size()),
        [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement& p) {
          std::vector<int32_t> rest = dealt;
          rest.erase(rest.begin() + i);
          if (search.Visit(next, Hand::Of(rest)).count == 0) return false;
          res.firstSolution.push_back(Solver::Move{static_cast<size_t>(i), dealt[static_cast<size_t>(i)], cell});
          res.longestChain = std::max(res.longestChain, static_cast<int>(p.steps.size()));
          board = next;
          dealt = std::move(rest);
          return true;
        });
    if (!advanced) break;  // only when a state limit cut an answer short
  }
  res.finalNumber = LastCard(board);
}

// The searches above saw only lines that can still clear, and their children; every
// other reachable board is searched for numbers above the best seen.
void FinishMaxNumber(const Solver::Options& options, Solver::Result& res, const BoardState& board, const Hand& hand,
                     const BoardState& start) {
  Reach reach(options, res, start);
  reach.Visit(board, hand);
  res.states += reach.Size();
}

// Follows the line along which the count reached the cap, then the memo, which holds
// every state below that line in full: the first move that still clears, in the count's
// own order.
void WalkFoundLine(Search& search, BoardState board, std::vector<int32_t> dealt, Solver::Result& res) {
  auto play = [&](int32_t number, BoardCoordinate cell) {
    const size_t index = static_cast<size_t>(std::find(dealt.begin(), dealt.end(), number) - dealt.begin());
    const Rules::Placement p = Rules::ResolvePlacement(board, cell, number);
    res.firstSolution.push_back(Solver::Move{index, number, cell});
    res.longestChain = std::max(res.longestChain, static_cast<int>(p.steps.size()));
    dealt.erase(dealt.begin() + static_cast<std::ptrdiff_t>(index));
  };
  for (const auto& [number, cell] : search.FoundLine()) play(number, cell);
  while (!dealt.empty()) {
    const Hand hand = Hand::Of(dealt);
    const bool advanced = ForEachMove(board, hand.cards.data(), hand.size,
                                      [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement&) {
                                        if (!search.Known(next, hand.Without(i))) return false;
                                        play(hand[i], cell);
                                        return true;
                                      });
    if (!advanced) break;  // cannot happen: the line clears
  }
  res.finalNumber = LastCard(board);
}

}  // namespace

Solver::Result Solver::Solve(const BoardState& start, const Options& options) {
  CheckEncodable(start);
  Result res;
  BoardState board = start;
  board.Hand.clear();
  const Hand hand = Hand::Of(start.Hand);
  Search count(options, res, start, Search::Mode::Count, 0);
  const Entry root = count.Visit(board, hand);
  res.states += count.Size();
  if (!count.Saturated()) {
    res.solutions = root.count;
    res.solvable = root.count > 0;
    res.capped = root.count >= options.solutionCap;
    res.clearingMaxNumber = root.count > 0 ? root.clearMax : 0;
    if (res.solvable && !start.Hand.empty()) WalkFirstSolution(count, board, start.Hand, res);
    if (options.lineOnly) return res;
    FinishMaxNumber(options, res, board, hand, start);
    return res;
  }

  // The count reached the cap before the search saw every state; the largest clearing
  // number is asked as yes-or-no questions, which stop at the first clearing move.
  res.solutions = options.solutionCap;
  res.solvable = true;
  res.capped = true;
  WalkFoundLine(count, board, start.Hand, res);
  if (options.lineOnly) return res;
  // Numbers in play never fall (a card absorbs only what shows its own number and rises
  // past it), so the largest number along a clearing sequence is its last card: the last
  // one put down plus the at most four it absorbs. Try the larger ones first.
  res.clearingMaxNumber = res.finalNumber;
  for (int32_t goal = hand[hand.size - 1] + kMaxAbsorbed; goal > res.finalNumber; --goal) {
    Search higher(options, res, start, Search::Mode::Decide, goal);
    const bool reaches = higher.Visit(board, hand).count > 0;
    res.states += higher.Size();
    if (reaches) {
      res.clearingMaxNumber = goal;
      break;
    }
  }
  FinishMaxNumber(options, res, board, hand, start);
  return res;
}

namespace {

// The measures of every state that can still clear, over all its clearing lines.
struct Measured {
  double chance = 0;      // a uniformly random line from here clears
  uint64_t finals = 0;    // bit n: some clearing line ends on n (numbers up to 63)
  uint32_t cells = 0;     // bit y * 5 + x: some clearing line puts a card there
  int chain = 0;          // longest chain on a clearing line from here
};

class MeasureWalk {
 public:
  MeasureWalk(const Solver::Options& o, const BoardState& start)
      : opt_(o), relaxation_(PlayableCells(start), 0), geometry_(start) {}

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
    const Key key = Encode(b, hand);
    if (const auto found = memo_.find(key); found != memo_.end()) return found->second;
    if (memo_.size() >= opt_.stateLimit) {
      complete_ = false;
      return Measured{};
    }
    Measured m;
    int freeCells = 0;
    for (int y = 0; y < b.Row(); ++y)
      for (int x = 0; x < b.Col(); ++x) freeCells += b.IsFree({x, y});
    double sum = 0;
    // Moves the number-only cuts close add nothing but still count among the choices.
    PlainPlacements plain(b, hand, [&](const FixedList<int32_t, kCells>& numbers, const Hand& rest) {
      return rest.size > 0 &&
             (NumbersDead(numbers.begin(), static_cast<int>(numbers.size()), rest) || !relaxation_.Alive(numbers, rest));
    });
    ForEachMove(b, hand.cards.data(), hand.size, [&](int i, BoardCoordinate cell) { return plain.Cut(i, cell); },
                [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement& p) {
                  const Measured c = Visit(next, hand.Without(i));
                  if (c.finals == 0) return false;
                  int copies = 0;
                  for (int j = 0; j < hand.size; ++j) copies += hand[j] == hand[i];
                  sum += copies * c.chance;
                  m.finals |= c.finals;
                  m.cells |= c.cells | (uint32_t{1} << (cell.y * BoardState::MaxSide + cell.x));
                  m.chain = std::max({m.chain, c.chain, static_cast<int>(p.steps.size())});
                  return false;
                });
    if (freeCells > 0) m.chance = sum / (static_cast<double>(hand.size) * freeCells);
    memo_.emplace(key, m);
    return m;
  }
  bool Complete() const { return complete_; }

 private:
  const Solver::Options& opt_;
  Relaxation relaxation_;
  Geometry geometry_;
  std::unordered_map<Key, Measured, KeyHash> memo_;
  bool complete_ = true;
};

// Fewest cards left over every line of play, no cut: a line that cannot clear counts too.
class ClosestWalk {
 public:
  explicit ClosestWalk(const Solver::Options& o) : opt_(o) {}

  struct Best {
    int left = 0;
    int32_t number = 0;  // the first move of the best line from here; 0 at its end
    BoardCoordinate cell;
  };

  Best Visit(const BoardState& b, const Hand& hand) {
    const int onBoard = b.CardsOnBoard();
    Best best{onBoard + hand.size, 0, {}};
    if (hand.size == 0) return best;
    const Key key = Encode(b, hand);
    if (const auto found = memo_.find(key); found != memo_.end()) return found->second;
    if (memo_.size() >= opt_.stateLimit) {
      complete_ = false;
      return best;
    }
    ForEachMove(b, hand.cards.data(), hand.size,
                [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement&) {
                  const Best c = Visit(next, hand.Without(i));
                  if (best.number == 0 || c.left < best.left) best = Best{c.left, hand[i], cell};
                  return best.left <= 1;  // nothing comes closer than a clear
                });
    memo_.emplace(key, best);
    return best;
  }
  bool Complete() const { return complete_; }

 private:
  const Solver::Options& opt_;
  std::unordered_map<Key, Best, KeyHash> memo_;
  bool complete_ = true;
};

}  // namespace

std::optional<Solver::Move> Solver::NextMove(const BoardState& start, const Options& options) {
  CheckEncodable(start);
  if (start.Hand.empty()) return std::nullopt;
  Result res;
  BoardState board = start;
  board.Hand.clear();
  Search decide(options, res, start, Search::Mode::Decide, 0);
  const std::vector<int32_t>& dealt = start.Hand;
  std::optional<Move> out;
  // Placements that merge first, as the yes-or-no search itself orders them: they shrink
  // the board, so a clearing line tends to come before the traps have to be disproved.
  for (int pass = 0; pass < 2 && !out; ++pass)
    ForEachMove(
        board, dealt.data(), static_cast<int>(dealt.size()),
        [&](int i, BoardCoordinate cell) {
          return Rules::MergeTargets(board, cell, dealt[static_cast<size_t>(i)]).empty() != (pass == 1);
        },
        [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement&) {
          std::vector<int32_t> rest = dealt;
          rest.erase(rest.begin() + i);
          if (decide.Visit(next, Hand::Of(rest)).count == 0) return false;
          out = Move{static_cast<size_t>(i), dealt[static_cast<size_t>(i)], cell};
          return true;
        });
  return out;
}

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
              [&](int i, BoardCoordinate, const BoardState& next, const Rules::Placement&) {
                ++out.firstMoves;
                out.firstMovesClearable += walk.Visit(next, hand.Without(i)).finals != 0;
                return false;
              });
  out.complete = walk.Complete();
  out.randomClearChance = root.chance;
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
  ClosestWalk walk(options);
  out.cardsLeft = walk.Visit(board, Hand::Of(dealt)).left;
  // Follow the best first moves; the memo holds each answer.
  while (!dealt.empty()) {
    const ClosestWalk::Best step = walk.Visit(board, Hand::Of(dealt));
    if (step.number == 0) break;
    const size_t index = static_cast<size_t>(std::find(dealt.begin(), dealt.end(), step.number) - dealt.begin());
    Rules::ResolvePlacement(board, step.cell, step.number);
    out.line.push_back(Move{index, step.number, step.cell});
    dealt.erase(dealt.begin() + static_cast<std::ptrdiff_t>(index));
  }
  out.complete = walk.Complete();
  return out;
}
