#pragma once

class Card;
class Tile;
namespace eng {
class GameObject;
}

// What a card asks of the referee while the player drags it. The stage hands its referee
// to every card it makes.
class CardReferee {
 public:
  virtual ~CardReferee() = default;
  // The input lock: a move is still resolving.
  virtual bool IsCardMoving() const = 0;
  // The nearest free tile the card touches, highlighted; nullptr when there is none.
  virtual Tile* FindAndColoringToNearstTile(Card& card) = 0;
  // Places the card; false when no tile is eligible at the moment of release.
  virtual bool MoveCardToNearestTile(Card& card) = 0;
  // Record mode, and the pointer image it shows while a card is held.
  virtual bool RecordMode() const = 0;
  virtual eng::GameObject* RecordHand() const = 0;
};
