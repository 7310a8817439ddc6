/*
 * Passes the demonstration's start and target to the hand, shifted to the fingertip, and keeps the
 * lit tile in step with it. With isTutorialUse off, placing, showing, hiding and blinking do
 * nothing.
 */
#include "game/guidance/Tutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/guidance/Hand.h"
#include "game/SceneNames.h"

void Tutorial::SetTutorial(eng::Vec3 startPosition, eng::Vec3 targetPosition) {
  if (!isTutorialUse) return;
  hand->gameObject().SetActive(true);
  const eng::Vec3 offset{PressOffset.x, PressOffset.y, 0};
  hand->SetMovePosition(startPosition + offset, targetPosition + offset);
  Blink();
}

void Tutorial::MoveStart(eng::Vec3 startPosition) {
  Hand* h = hand.get();
  if (!h) return;
  h->StartPosition = {startPosition.x + PressOffset.x, startPosition.y + PressOffset.y, Hand::Depth};
  // A hand that is not sliding jumps to the new start now; a sliding one finishes its way and
  // takes the new start in its next round.
  if (!h->isNeedToMove() && h->HandObject) h->HandObject->transform().position(h->StartPosition);
}

void Tutorial::Blink() {
  if (isTutorialUse && gameManager) gameManager->BlinkTutorialTile(true);
}

void Tutorial::IsShowTutorial(bool v) {
  if (!isTutorialUse) return;
  if (v) {
    // A second show would start another ShowMove loop beside the running one.
    if (isShowTutorial) return;
    isShowTutorial = true;
    hand->startShow();
  } else {
    isShowTutorial = false;
    hand->stopShow();
    // The demonstration's tile stops blinking with it.
    if (gameManager) gameManager->BlinkTutorialTile(false);
  }
}

bool Tutorial::HandVisible() const {
  Hand* h = hand.get();
  if (!h || !h->gameObject().activeInHierarchy()) return false;
  auto* s = h->HandImage.get();
  return s && s->enabled();
}
