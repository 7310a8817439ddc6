#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/render/TextMesh.h"
#include "game/rules/BoardCoordinate.h"

#include "game/cards/CardBoard.h"

// The card's place on the board: enters a hand card into the board model when it first
// arrives, frees the tile a board card leaves, and glides the card to a world point.
class CardAutoMove : public eng::Component {
 public:
  static constexpr float MoveSpeed = 6.5f;  // world units per second

  // The board, handed over by the stage that made the card.
  CardBoard* StageManager = nullptr;
  eng::Vec2 MoveTargetPosition;
  bool IsOnBoard = false;

  BoardCoordinate CurrentCoordinate() const { return currentCoordinate; }
  void CurrentCoordinate(BoardCoordinate c) { currentCoordinate = c; }
  // Write only: moves the card's place on the board to another cell.
  void NewCoordinate(BoardCoordinate v);
  void SetNewPosition(BoardCoordinate coordinate, eng::Vec2 position);
  bool isMoveToNewPosition() const { return isMoveToNewPosition_; }

  void OnEnable() override;
  void Update() override;

 private:
  BoardCoordinate currentCoordinate;
  eng::Ref<eng::TextMesh> text;
  bool isMoveToNewPosition_ = false;
};
