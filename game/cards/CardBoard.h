#pragma once
#include "game/rules/BoardCoordinate.h"

class Card;

// The board's cells as a card's move along them changes them. The stage hands itself
// to every card it makes.
class CardBoard {
 public:
  virtual ~CardBoard() = default;
  // Enters a hand card on the board at `coordinate` and takes it out of the hand.
  virtual void CardGoToOnBoard(BoardCoordinate coordinate, Card& card) = 0;
  // The card on `coordinate` leaves it: the tile is free again, a plain tile of kind NONE.
  virtual void FreeTile(BoardCoordinate coordinate) = 0;
};
