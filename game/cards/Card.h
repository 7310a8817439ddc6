#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include "game/cards/CardReferee.h"

// A numbered card: shows its number as a label and a colour, follows the pointer while
// held, asks the referee for the nearest free tile, and on release hands itself over or
// glides back to its hand slot.
class Card : public eng::Component {
 public:
  // How far above the pointer a held card sits, in screen pixels.
  static constexpr float HoldOffset = 95;
  static constexpr float HoldOffsetRecord = 50;
  static constexpr float MoveBackSpeed = 20;  // world units per second
  // How far the finger must move from where it went down before the card is dragged, in
  // base pixels (the space the UI is laid out in). A held card rides above the finger,
  // over the bottom board row on most boards, so a tap that lifts it must not place it:
  // a release within this distance is a release over nothing.
  static constexpr float TapSlop = 16;
  // The height of the base space in force, matched to the screen's: 1280 upright, 720
  // sideways. The scene's layout sets it whenever it lays the game out.
  static float BaseHeight;

  eng::Vec3 FirstPosition;
  // The referee, handed over by the stage that made the card.
  CardReferee* GameManager = nullptr;
  eng::Ref<eng::SpriteRenderer> spriteRenderer;  // set by the template
  bool PrintInfo = false;

  int32_t Number() const { return number; }
  void Number(int32_t value);

  bool isMoveBack() const { return isMoveBack_; }
  void isMoveBack(bool v) { isMoveBack_ = v; }
  bool IsMovingUseMouse() const { return isMovingUseMouse_; }
  void IsMovingUseMouse(bool v) { isMovingUseMouse_ = v; }
  bool isUsed() const { return isUsed_; }
  void isUsed(bool v) { isUsed_ = v; }
  bool CanMove() const { return canMove; }
  eng::TextMesh* Label() const { return text.get(); }

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnPointerDown() override;
  void OnPointerDrag() override;
  void OnPointerUp() override;
  void OnPointerCancel() override;

 private:
  void updateText(int32_t value);
  // Notes whether the finger is now further than the slop from where it went down.
  void TrackDrag();
  void Release(bool placeable);
  // Record mode's pointer image, or nullptr outside record mode.
  eng::GameObject* RecordHand() const;

  int32_t number = 0;
  eng::Ref<eng::TextMesh> text;
  bool isMoveBack_ = false;
  bool isMovingUseMouse_ = false;
  bool isUsed_ = false;
  bool canMove = false;
  eng::Vec2 pressedAt_{};  // screen pixels, where the finger went down on the card
  bool dragged_ = false;   // the finger has left the slop since it went down
};
