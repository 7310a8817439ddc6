#include "game/guidance/Tutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/board/Tile.h"
#include "game/guidance/Hand.h"
#include "game/SceneNames.h"

void Tutorial::OnEnable() {
  gameManager = eng::RT().FindComponent<GameManager>(scene_names::GameManager);
}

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
  if (!h->isNeedToMove() && h->HandObject) h->HandObject->transform().position(h->StartPosition);
}

Tile* Tutorial::BlinkingTile() const {
  auto* gm = gameManager.get();
  if (!gm || !gm->StageManager) return nullptr;
  const auto& tiles = gm->StageManager->Tiles;
  return tiles.size() >= 2 && !tiles[1].empty() ? tiles[1][0].get() : nullptr;
}

void Tutorial::Blink() {
  if (Tile* t = BlinkingTile(); isTutorialUse && t) t->ShowTutorial(ColorType::NO_1);
}

void Tutorial::IsShowTutorial(bool v) {
  if (!isTutorialUse) return;
  if (v) {
    if (isShowTutorial) return;
    isShowTutorial = true;
    hand->startShow();
  } else {
    isShowTutorial = false;
    hand->stopShow();
    // The demonstration's tile stops blinking with it.
    if (Tile* t = BlinkingTile()) t->ColorSet(t->type(), false);
  }
}

bool Tutorial::HandVisible() const {
  Hand* h = hand.get();
  if (!h || !h->gameObject().activeInHierarchy()) return false;
  auto* s = h->HandImage.get();
  return s && s->enabled();
}
