#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "game/guidance/TutorialBoard.h"

class Hand;

// The switch of the first levels' demonstration, used by the stage, the card and the
// clear check.
class Tutorial : public eng::Component {
 public:
  // Where the hand's fingertip presses, from the centre of the card (and of the tile it
  // slides to), in world units: low on the card's right, so the hand, which lies below
  // and around the fingertip, leaves the card's number to read.
  static constexpr eng::Vec2 PressOffset{0.34f, -0.34f};

  bool isTutorialUse = true;
  eng::Ref<Hand> hand;
  TutorialBoard* gameManager = nullptr;  // handed over when the scene is built
  // Places the hand and makes the second tile of the top row blink.
  void SetTutorial(eng::Vec3 startPosition, eng::Vec3 targetPosition);
  // The demonstration's card has a new place (the screen turned): the hand starts there.
  void MoveStart(eng::Vec3 startPosition);
  bool IsShowTutorial() const { return isShowTutorial; }
  void IsShowTutorial(bool v);
  // The hand's object is active and its sprite shown.
  bool HandVisible() const;
  // Lights the demonstration's tile again (another blink on the same tile, such as the hint's, has undone it).
  void Blink();

 private:
  bool isShowTutorial = false;
};
