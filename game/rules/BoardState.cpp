/*
 * Builds, edits and compares the board the rules work on. A level's table becomes cells through
 * the setters, which check the coordinate before they index the arrays. Equality relies on them
 * storing 0 wherever no card lies.
 */
#include "game/rules/BoardState.h"

#include <stdexcept>
#include <string>

BoardState::BoardState(int cols, int rows) : cols_(cols), rows_(rows) {
  if (cols < 1 || cols > MaxSide || rows < 1 || rows > MaxSide)
    throw std::invalid_argument("a board is 1 to 5 cells on each side, not " + std::to_string(cols) + " x " +
                                std::to_string(rows));
}

BoardState BoardState::FromLevel(const LevelData& level) {
  BoardState b(level.Col, level.Row);
  for (int y = 0; y < b.rows_; ++y)
    for (int x = 0; x < b.cols_; ++x) {
      // The table is indexed column first; for a card tile, the enum value is the number on the
      // card.
      const TileType t = level.TileTable[static_cast<size_t>(x)][static_cast<size_t>(y)];
      if (t == TileType::BLANK)
        b.SetBlank({x, y});
      else if (t != TileType::NONE)
        b.SetCard({x, y}, static_cast<int32_t>(t));
    }
  b.Hand = level.CardNum;
  return b;
}

void BoardState::Check(BoardCoordinate c) const {
  // The stride is fixed at 5, so an unchecked (5, 0) would land on the slot of (0, 1).
  if (!Inside(c))
    throw std::out_of_range("cell (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") is off the board");
}

void BoardState::SetBlank(BoardCoordinate c) {
  Check(c);
  kind_[Index(c)] = Kind::Blank;
  // A cell that lost a 3 must compare equal to one that never held a card.
  number_[Index(c)] = 0;
}

void BoardState::SetFree(BoardCoordinate c) {
  Check(c);
  kind_[Index(c)] = Kind::Free;
  number_[Index(c)] = 0;
}

void BoardState::SetCard(BoardCoordinate c, int32_t number) {
  Check(c);
  kind_[Index(c)] = Kind::Card;
  number_[Index(c)] = number;
}

int BoardState::CardsOnBoard() const {
  int n = 0;
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < cols_; ++x) n += HasCard({x, y});
  return n;
}

bool BoardState::operator==(const BoardState& o) const {
  return cols_ == o.cols_ && rows_ == o.rows_ && kind_ == o.kind_ && number_ == o.number_ && Hand == o.Hand;
}
