#pragma once
// The dead-state cuts: tests that tell, before any search, that a state can no longer
// clear; and the board's symmetries, under which two states are one.
#include <cstdlib>
#include <optional>
#include <vector>

#include "game/rules/SolverState.h"

namespace solver {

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
  explicit Geometry(const BoardState& b);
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
  void ListCovers(const BoardState& b);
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
bool NumbersDead(const int32_t* values, int onBoard, const Hand& hand);
// The cuts that look at one board card at a time; on the way, the board's numbers,
// ascending, for the cuts that look at numbers only.
bool CardDead(const BoardState& b, const Hand& hand, const Geometry& g, FixedList<int32_t, kCells>& numbers);

// Dead, with the board's numbers left in `numbers` when it is not.
inline bool Dead(const BoardState& b, const Hand& hand, const Geometry& g, FixedList<int32_t, kCells>& numbers) {
  if (hand.size == 0) return !Rules::IsCleared(b);
  return CardDead(b, hand, g, numbers) || NumbersDead(numbers.begin(), static_cast<int>(numbers.size()), hand) ||
         (static_cast<int>(numbers.size()) > hand.size && Chains(b, g).TooMany(hand.size));
}
inline bool Dead(const BoardState& b, const Hand& hand, const Geometry& g) {
  FixedList<int32_t, kCells> numbers;
  return Dead(b, hand, g, numbers);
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
inline FixedList<int32_t, kCells> WithNumber(const FixedList<int32_t, kCells>& board, int32_t number) {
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

// The cuts a child is judged by before its board is copied, for a move that merges
// nothing: what `verdict` says of the child's numbers and, with `boardCuts`, the board
// cuts that one more card on the board can fail. A child with an empty hand is judged by
// the clear condition instead.
template <class Verdict>
class QuietCuts {
 public:
  QuietCuts(const BoardState& b, const Hand& hand, const Geometry& g, bool boardCuts, Verdict verdict)
      : plain_(b, hand, verdict), geometry_(g), hand_(hand) {
    if (boardCuts && hand.size > 1) chains_.emplace(b, g);
  }
  // True when hand card `i` put on `cell`, merging nothing, leaves a dead state.
  bool Cut(int i, BoardCoordinate cell) {
    if (plain_.CutPlain(i)) return true;
    if (!chains_) return false;
    const int at = CellIndex(cell);
    const uint32_t cards = chains_->Cards() | uint32_t{1} << at;
    return geometry_.Isolated(at) || !geometry_.Coverable(cards, geometry_.Playable() & ~cards, hand_.size - 1) ||
           chains_->TooMany(hand_.size - 1, at, hand_[i]);
  }

 private:
  PlainPlacements<Verdict> plain_;
  const Geometry& geometry_;
  const Hand& hand_;
  std::optional<Chains> chains_;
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
  bool Alive(const FixedList<int32_t, kCells>& board, const Hand& hand);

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
  explicit Symmetry(const BoardState& b);

  // Rewrites the board part of `k` to the smallest of its images. Returns the map that
  // made it: 0 for none, else one past its index, for the cell maps below.
  int Canonical(Key& k) const {
    if (maps_.empty()) return 0;
    std::array<uint8_t, kCells> best{}, image{};
    std::memcpy(best.data(), k.bytes.data(), kCells);
    int chosen = 0;
    for (size_t m = 0; m < maps_.size(); ++m) {
      const auto& to = maps_[m];
      image.fill(0);
      for (uint8_t i : cells_) image[to[i]] = k.bytes[i];
      // Images mostly part within the first few cells.
      for (int i = 0; i < kCells; ++i)
        if (image[static_cast<size_t>(i)] != best[static_cast<size_t>(i)]) {
          if (image[static_cast<size_t>(i)] < best[static_cast<size_t>(i)]) {
            best = image;
            chosen = static_cast<int>(m) + 1;
          }
          break;
        }
    }
    std::memcpy(k.bytes.data(), best.data(), kCells);
    return chosen;
  }
  // A set of cells (bit per cell index) and a cell as map `map` sends them, and back.
  uint32_t MapCells(uint32_t cells, int map) const { return Apply(cells, map, maps_); }
  uint32_t UnmapCells(uint32_t cells, int map) const { return Apply(cells, map, inverse_); }
  int UnmapCell(int cell, int map) const {
    return map == 0 ? cell : inverse_[static_cast<size_t>(map - 1)][static_cast<size_t>(cell)];
  }
  int MapCell(int cell, int map) const {
    return map == 0 ? cell : maps_[static_cast<size_t>(map - 1)][static_cast<size_t>(cell)];
  }

 private:
  using Maps = std::vector<std::array<uint8_t, kCells>>;
  static uint32_t Apply(uint32_t cells, int map, const Maps& maps) {
    if (map == 0) return cells;
    uint32_t out = 0;
    for (uint32_t m = cells; m != 0; m &= m - 1)
      out |= uint32_t{1} << maps[static_cast<size_t>(map - 1)][static_cast<size_t>(__builtin_ctz(m))];
    return out;
  }
  Maps maps_;  // cell index to image index, identity left out
  Maps inverse_;
  std::vector<uint8_t> cells_;
};

}  // namespace solver
