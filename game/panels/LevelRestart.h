#pragma once
#include "engine/core/Component.h"

// Switches the restart control between usable and unusable, and starts its pulse. Acts
// on the button and the ButtonRecommend beside it.
class LevelRestart : public eng::Component {
 public:
  void RestartButtonSwitch(bool isOn);
  void RestartOn();
  void RestartOff();
  void RecommendOn();
  // The button takes taps.
  bool IsUsable() const;
};
