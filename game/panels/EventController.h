#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// The referee's way to the things on screen: the clear panel and the restart control.
class EventController : public eng::Component {
 public:
  eng::Ref<eng::GameObject> Clear;         // the clear panel's scene object
  eng::Ref<eng::GameObject> LevelRestart;  // the restart control's scene object

  // Opens the clear panel, then vibrates once if the live record's setting is on.
  void ClearShow();
  void LevelRestartButtonEvent(bool isOn);
  // Usable and pulsing.
  void RecommendRestartButton();
};
