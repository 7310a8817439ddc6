/*
 * Ties a card's cell in the board model to its glide on screen. SetNewPosition changes the cell
 * first and then sets the world point, and Update moves the card there over the following frames.
 */
#include "game/cards/CardAutoMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/time/Time.h"
#include "game/cards/Card.h"
#include "game/SceneNames.h"

void CardAutoMove::NewCoordinate(BoardCoordinate v) {
  // (0, 0) is never ignored: a hand card also holds (0, 0) before it has a cell.
  if (v == currentCoordinate && !(v == BoardCoordinate{0, 0})) return;
  if (IsOnBoard) {
    // Must run before currentCoordinate is overwritten below, as it still names the cell being
    // left.
    StageManager->FreeTile(currentCoordinate);
    if (auto* t = text.get()) t->text("");
  } else {
    StageManager->CardGoToOnBoard(v, *GetComponent<Card>());
    IsOnBoard = true;
  }
  isMoveToNewPosition_ = true;
  currentCoordinate = v;
}

void CardAutoMove::SetNewPosition(BoardCoordinate coordinate, eng::Vec2 position) {
  NewCoordinate(coordinate);
  MoveTargetPosition = position;
}

void CardAutoMove::OnEnable() {
  text = gameObject().GetComponentInChildren<eng::TextMesh>();
}

void CardAutoMove::Update() {
  if (!isMoveToNewPosition_) return;
  const eng::Vec3 here = transform().position();
  const eng::Vec3 target{MoveTargetPosition.x, MoveTargetPosition.y, 0};
  const eng::Vec3 next = eng::MoveTowards({here.x, here.y, 0}, target, MoveSpeed * eng::Time::deltaTime());
  // The glide runs at z 0, so a card released at its drag depth drops back to the board's plane at
  // once.
  transform().position({next.x, next.y, 0});
  if (next.xy() == MoveTargetPosition) isMoveToNewPosition_ = false;
}
