/*
 * Runs a card from press to release. A press records where the finger went down, each drag event
 * moves the card and asks the referee for a tile, and Release either hands the card to the referee
 * or sets isMoveBack_, on which Update glides it to FirstPosition. The dragged_ flag separates a
 * tap from a drag, and isUsed_ shuts out further pointer input once a card is placed.
 */
#include "game/cards/Card.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/guidance/ColorDefine.h"
#include "game/guidance/DigitInk.h"
#include "game/guidance/Tutorial.h"
#include "game/player/Data.h"
#include "game/SceneNames.h"
#include "game/sound/GameSound.h"

float Card::BaseHeight = 1280;
[[maybe_unused]] static const bool baseHeightRegistered = eng::Platform::RegisterClassWide(Card::BaseHeight, 1280.0f);

void Card::Number(int32_t value) {
  // A new card already holds 0, so setting 0 first changes neither label nor colour.
  if (value == number) return;
  updateText(value);
  number = value;
  if (auto* s = spriteRenderer.get()) s->color(ColorDefine::GetColor(static_cast<int>(value)));
}

void Card::updateText(int32_t value) {
  // A number set before OnEnable has found the label is kept without being printed; OnEnable
  // prints it then.
  if (auto* t = text.get()) {
    t->text(std::to_string(value));
    t->color(DigitInk::For(ColorDefine::GetColor(static_cast<int>(value))));
  }
}

void Card::OnEnable() {
  text = gameObject().GetComponentInChildren<eng::TextMesh>();
  updateText(number);
  eng::Input::multiTouchEnabled(false);
}

// The place the card has at its first frame becomes its home, the target of each glide back.
void Card::Start() { FirstPosition = transform().position(); }

void Card::Update() {
  if (PrintInfo) {
    eng::Log::Info(std::to_string(number));
    PrintInfo = false;
  }
  if (isMoveBack_) {
    const eng::Vec3 p = eng::MoveTowards(transform().position(), FirstPosition, MoveBackSpeed * eng::Time::deltaTime());
    transform().position(p);
    // The exact comparison works because MoveTowards returns the target itself once it is within
    // one step.
    if (p == FirstPosition) isMoveBack_ = false;
  }
}

void Card::OnPointerDown() {
  if (isUsed_) return;
  isMovingUseMouse_ = true;
  pressedAt_ = eng::Input::mousePosition();
  dragged_ = false;
  GameSound::Play(GameSound::Cue::PickUp);
  if (Data::GameData->CurrentLevel <= 2)
    if (auto* t = eng::RT().FindComponent<Tutorial>(scene_names::Tutorial)) t->IsShowTutorial(false);
  if (eng::GameObject* hand = RecordHand()) {
    const eng::Vec2 p = pressedAt_;
    hand->SetActive(true);
    hand->transform().position({p.x, p.y, 0});
  }
}

void Card::TrackDrag() {
  // Once set, the flag holds until the next press, so a drag that returns to its starting point
  // still counts as a drag.
  if (dragged_) return;
  const int h = eng::RT().ScreenHeight();
  // With a 2560 pixel high screen and a BaseHeight of 1280 the slop is 16 * 2560 / 1280 = 32
  // pixels. A height of 0 falls back to BaseHeight, which leaves 16.
  const float slop = TapSlop * (h > 0 ? static_cast<float>(h) : BaseHeight) / BaseHeight;  // in screen pixels
  const eng::Vec2 d = eng::Input::mousePosition() - pressedAt_;
  dragged_ = d.x * d.x + d.y * d.y > slop * slop;
}

void Card::OnPointerDrag() {
  if (isUsed_) return;
  TrackDrag();
  const eng::Vec2 p = eng::Input::mousePosition();
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  const bool record = GameManager && GameManager->RecordMode();
  const float offset = record ? HoldOffsetRecord : HoldOffset;
  const eng::Vec3 w = cam->ScreenToWorldPoint({p.x, p.y + offset, 0});
  if (eng::GameObject* hand = RecordHand()) hand->transform().position(cam->ScreenToWorldPoint({p.x + 80, p.y - 45, 9}));
  transform().position({w.x, w.y, -0.1f});
  // Still a tap: no tile is aimed at, so none lights up for a release that will not place.
  if (isMovingUseMouse_ && dragged_ && GameManager && !GameManager->IsCardMoving())
    canMove = GameManager->FindAndColoringToNearstTile(*this) != nullptr;
}

void Card::OnPointerUp() {
  // Measures once more at the release, since the finger may have moved after the last drag event.
  if (!isUsed_) TrackDrag();
  Release(dragged_);
}

void Card::OnPointerCancel() { Release(false); }

void Card::Release(bool placeable) {
  isMovingUseMouse_ = false;
  if (isUsed_) return;
  if (placeable && GameManager && !GameManager->IsCardMoving() && canMove) {
    isMoveBack_ = false;
    // The card counts as used while the referee places it; a refusal takes this back, so the card
    // can be picked up again.
    isUsed_ = true;
    // No eligible tile at the moment of release: the card is not placed anywhere and
    // goes back to its hand slot.
    if (!GameManager->MoveCardToNearestTile(*this)) {
      isUsed_ = false;
      isMoveBack_ = true;
    }
  } else {
    isMoveBack_ = true;
  }
  if (eng::GameObject* hand = RecordHand()) hand->SetActive(false);
}

eng::GameObject* Card::RecordHand() const {
  return GameManager && GameManager->RecordMode() ? GameManager->RecordHand() : nullptr;
}
