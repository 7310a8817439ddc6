#pragma once
// The solver's state key and memo: how a board and the hand still to play become one
// key, and the table that remembers what a search found for each key.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/rules/BoardState.h"
#include "game/rules/Rules.h"

namespace solver {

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
//
// The table grows a little on every insert rather than all at once: a search that runs a
// slice a frame must never meet a frame that doubles and rehashes a table of hundreds of
// thousands of states. From half full, each insert clears a few slots of the next table,
// twice the size; at three quarters the next one takes over, and each insert after that
// moves a few slots of the old one into it. Until the old one is moved, a look-up asks
// both (the old one is only read, so its probe chains stay whole).
template <class Value>
class Table {
 public:
  // `most`: the entries the table will ever hold (its search's state limit); no table is
  // made ready beyond what they need.
  explicit Table(size_t most = SIZE_MAX) : most_(most) {
    slots_ = Slots(kInitial);
    slots_.Clear(0, kInitial);
  }

  const Value* Find(const Key& k) const {
    if (const Value* v = slots_.Find(k)) return v;
    return old_.size ? old_.Find(k) : nullptr;
  }
  // `k` is not in the table yet (callers look first).
  void Insert(const Key& k, const Value& v) {
    Grow();
    slots_.Place(k, v);
    ++size_;
  }
  size_t size() const { return size_; }
  // Slots cleared or moved so far by growing: what an insert costs beyond its own slot.
  size_t GrowthWork() const { return work_; }

 private:
  static constexpr size_t kInitial = 1 << 12;
  // Per insert: slots of the next table cleared (its 2N slots in the N/4 inserts from
  // half to three quarters full need 8) and slots of the old one moved (its N slots must
  // be moved before the new one of 2N is half full, N/4 inserts: 4 would do).
  static constexpr size_t kClearPerInsert = 16;
  static constexpr size_t kMovePerInsert = 8;

  struct Slot {
    Key key;
    Value value;
  };
  static_assert(std::is_trivially_copyable_v<Slot>, "slots are cleared and copied as bytes");
  struct FreeSlots {
    void operator()(Slot* p) const { std::free(p); }
  };
  struct Slots {
    std::unique_ptr<Slot[], FreeSlots> at;
    size_t size = 0;
    Slots() = default;
    Slots(Slots&& o) noexcept : at(std::move(o.at)), size(std::exchange(o.size, 0)) {}
    Slots& operator=(Slots&& o) noexcept {
      at = std::move(o.at);
      size = std::exchange(o.size, 0);
      return *this;
    }
    explicit Slots(size_t n) : at(static_cast<Slot*>(std::malloc(n * sizeof(Slot)))), size(n) {
      if (!at) throw std::bad_alloc();
    }
    void Clear(size_t from, size_t to) { std::memset(static_cast<void*>(at.get() + from), 0, (to - from) * sizeof(Slot)); }
    const Value* Find(const Key& k) const {
      const size_t mask = size - 1;
      for (size_t i = KeyHash{}(k) & mask;; i = (i + 1) & mask) {
        const Slot& s = at[i];
        if (s.key == k) return &s.value;
        if (s.key.Empty()) return nullptr;
      }
    }
    void Place(const Key& k, const Value& v) {
      const size_t mask = size - 1;
      size_t i = KeyHash{}(k) & mask;
      while (!at[i].key.Empty()) i = (i + 1) & mask;
      std::memcpy(static_cast<void*>(&at[i].key), &k, sizeof k);
      std::memcpy(static_cast<void*>(&at[i].value), &v, sizeof v);
    }
  };

  void Grow() {
    if (old_.size) Move(kMovePerInsert);
    if (!old_.size && !next_.size && (size_ + 1) * 2 > slots_.size && slots_.size / 4 * 3 < most_) {
      next_ = Slots(slots_.size * 2);
      cleared_ = 0;
    }
    if (next_.size && cleared_ < next_.size) {
      const size_t to = std::min(next_.size, cleared_ + kClearPerInsert);
      next_.Clear(cleared_, to);
      work_ += to - cleared_;
      cleared_ = to;
    }
    if ((size_ + 1) * 4 <= slots_.size * 3) return;
    // Three quarters full: the next table takes over. Only a table filled past its
    // `most` gets here unprepared, or with an old one still to move.
    if (old_.size) Move(old_.size);
    if (!next_.size) {
      next_ = Slots(slots_.size * 2);
      cleared_ = 0;
    }
    next_.Clear(cleared_, next_.size);
    work_ += next_.size - cleared_;
    old_ = std::move(slots_);
    slots_ = std::move(next_);
    next_ = Slots();
    moved_ = 0;
  }
  void Move(size_t n) {
    const size_t to = std::min(old_.size, moved_ + n);
    work_ += to - moved_;
    for (; moved_ < to; ++moved_) {
      const Slot& s = old_.at[moved_];
      if (!s.key.Empty()) slots_.Place(s.key, s.value);
    }
    if (moved_ == old_.size) old_ = Slots();
  }

  size_t most_;
  Slots slots_;
  Slots next_;       // being cleared, from half full
  size_t cleared_ = 0;
  Slots old_;        // being moved, after a take-over
  size_t moved_ = 0;
  size_t size_ = 0;
  size_t work_ = 0;
};
using Memo = Table<Entry>;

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

inline Key Encode(const BoardState& b, const Hand& hand) {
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
inline Key NumbersKey(const int32_t* board, int onBoard, const Hand& hand) {
  Key key;
  for (int i = 0; i < onBoard; ++i) key.bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(board[i] + 1);
  for (int i = 0; i < hand.size; ++i) key.bytes[static_cast<size_t>(kCells + i)] = static_cast<uint8_t>(hand[i] + 1);
  return key;
}

// The number of the last card on the board in row order: the card a cleared board ends on.
inline int32_t LastCard(const BoardState& b) {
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

inline int32_t ShownMax(const BoardState& b, const Hand& hand) {
  int32_t m = hand.size > 0 ? hand[hand.size - 1] : 0;
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) m = std::max(m, b.Number({x, y}));
  return m;
}

inline int CellIndex(BoardCoordinate c) { return c.y * BoardState::MaxSide + c.x; }

inline int PlayableCells(const BoardState& b) {
  int n = 0;
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) n += !b.IsBlank({x, y});
  return n;
}
inline FixedList<int32_t, kCells> Numbers(const BoardState& b) {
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

// Throws std::invalid_argument for numbers or hands a key cannot hold.
void CheckEncodable(const BoardState& s);

}  // namespace solver
