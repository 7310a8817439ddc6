#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/rules/BoardCoordinate.h"
#include "game/level/LevelData.h"

// A board as the rules see it, without scene objects or time: Col by Row cells, each a
// hole, free, or holding a card with a number, and the hand still to play in deal order.
// The referee mirrors its stage into one of these; the solver copies them freely.
class BoardState {
 public:
  static constexpr int MaxSide = LevelData::TableSide;

  BoardState() = default;
  // Every cell free. Throws std::invalid_argument unless both sides are 1 to 5.
  BoardState(int cols, int rows);
  // The start of a level: holes, base cards and free cells of its top-left Col by Row
  // block, and its deck as the hand.
  static BoardState FromLevel(const LevelData& level);

  int Col() const { return cols_; }
  int Row() const { return rows_; }
  bool Inside(BoardCoordinate c) const { return c.x >= 0 && c.y >= 0 && c.x < cols_ && c.y < rows_; }

  // Cells outside the board read as holes.
  bool IsBlank(BoardCoordinate c) const { return !Inside(c) || kind_[Index(c)] == Kind::Blank; }
  bool IsFree(BoardCoordinate c) const { return Inside(c) && kind_[Index(c)] == Kind::Free; }
  bool HasCard(BoardCoordinate c) const { return Inside(c) && kind_[Index(c)] == Kind::Card; }
  // The number of the card on the cell; 0 when the cell holds none.
  int32_t Number(BoardCoordinate c) const { return HasCard(c) ? number_[Index(c)] : 0; }

  void SetBlank(BoardCoordinate c);
  void SetFree(BoardCoordinate c);
  void SetCard(BoardCoordinate c, int32_t number);

  int CardsOnBoard() const;
  // Cards still in play: on the board and in the hand.
  int CardsInPlay() const { return CardsOnBoard() + static_cast<int>(Hand.size()); }

  std::vector<int32_t> Hand;

  bool operator==(const BoardState& o) const;

 private:
  enum class Kind : uint8_t { Free, Blank, Card };
  size_t Index(BoardCoordinate c) const { return static_cast<size_t>(c.y * MaxSide + c.x); }  // only of a cell on the board
  void Check(BoardCoordinate c) const;

  int cols_ = 0;
  int rows_ = 0;
  std::array<Kind, MaxSide * MaxSide> kind_{};
  std::array<int32_t, MaxSide * MaxSide> number_{};
};
