#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

class GameManager;

// A numbered card: shows its number as a label and a colour, follows the pointer while
// held, asks the referee for the nearest free tile, and on release hands itself over or
// glides back to its hand slot.
class Card : public eng::Component {
 public:
  // How far above the pointer a held card sits, in screen pixels.
  static constexpr float HoldOffset = 95;
  static constexpr float HoldOffsetRecord = 50;
  static constexpr float MoveBackSpeed = 20;  // world units per second

  eng::Vec3 FirstPosition;
  eng::Ref<::GameManager> GameManager;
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

 private:
  void updateText(int32_t value);

  int32_t number = 0;
  eng::Ref<eng::TextMesh> text;
  bool isMoveBack_ = false;
  bool isMovingUseMouse_ = false;
  bool isUsed_ = false;
  bool canMove = false;
};
