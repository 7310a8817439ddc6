/*
 * Plays the looping drag demonstration. The ShowMove coroutine sets the timing and the sprite,
 * while Update does the sliding whenever isNeedToMove_ is set. A card move under way on the board
 * ends the show.
 */
#include "game/guidance/Hand.h"

#include "engine/core/Runtime.h"
#include "engine/time/Time.h"
#include "game/SceneNames.h"

void Hand::OnEnable() {
  HandImage = GetComponent<eng::SpriteRenderer>();
  PressCard(false);
}

void Hand::SetMovePosition(eng::Vec3 startPosition, eng::Vec3 targetPosition) {
  StartPosition = {startPosition.x, startPosition.y, Depth};
  HandObject->transform().position(StartPosition);
  TargetPosition = {targetPosition.x, targetPosition.y, Depth};
}

void Hand::startShow() {
  // The object must be active before the coroutine starts, because its loop runs only while the
  // object is active.
  HandImage->gameObject().SetActive(true);
  StartCoroutine(ShowMove());
}

// The sprite sits on the hand's own object, which may never have been enabled yet (a
// level left before any demonstration): deactivate that object directly.
void Hand::stopShow() { gameObject().SetActive(false); }

void Hand::PressCard(bool isPress) {
  HandImage->sprite(isPress ? Press : Drop);
  // Either sprite is left hidden here; ShowMove turns the renderer on.
  HandImage->enabled(false);
}

eng::Co Hand::ShowMove() {
  HandImage->enabled(true);
  while (gameObject().activeInHierarchy()) {
    HandObject->transform().position(StartPosition);
    co_await eng::wait(0.3);
    HandImage->sprite(Press);
    co_await eng::wait(0.3);
    // The slide has 0.7 + 0.3 = 1 second, so at 10 units per second it covers at most 10 units
    // before the next round starts over.
    isNeedToMove_ = true;
    co_await eng::wait(0.7);
    HandImage->sprite(Drop);
    co_await eng::wait(0.3);
    isNeedToMove_ = false;
  }
  HandImage->enabled(false);
}

void Hand::Update() {
  if (GameManager && GameManager->IsCardMoving()) {
    isNeedToMove_ = false;
    StopAllCoroutines();
    HandObject->transform().position(StartPosition);
    gameObject().SetActive(false);
    return;
  }
  if (isNeedToMove_) {
    const eng::Vec3 p =
        eng::MoveTowards(HandObject->transform().position(), TargetPosition, MoveSpeed * eng::Time::deltaTime());
    HandObject->transform().position(p);
    if (p == TargetPosition) isNeedToMove_ = false;
  }
}
