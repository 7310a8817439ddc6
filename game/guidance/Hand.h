#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Co.h"
#include "game/guidance/TutorialBoard.h"

// The demonstration hand: presses on a card, slides to a tile, lets go, and starts over
// every 1.6 s, at depth -5 in front of everything.
class Hand : public eng::Component {
 public:
  static constexpr float Depth = -5;
  static constexpr float MoveSpeed = 10;  // world units per second

  eng::Ref<eng::SpriteRenderer> HandImage;
  std::shared_ptr<const eng::Sprite> Drop;
  std::shared_ptr<const eng::Sprite> Press;
  eng::Ref<eng::GameObject> HandObject;
  eng::Vec3 StartPosition;
  eng::Vec3 TargetPosition;
  TutorialBoard* GameManager = nullptr;  // handed over when the scene is built

  void OnEnable() override;
  void Update() override;

  void SetMovePosition(eng::Vec3 startPosition, eng::Vec3 targetPosition);
  void startShow();
  void stopShow();
  void PressCard(bool isPress);
  bool isNeedToMove() const { return isNeedToMove_; }

 private:
  eng::Co ShowMove();
  bool isNeedToMove_ = false;
};
