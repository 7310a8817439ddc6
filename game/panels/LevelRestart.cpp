/*
 * Turns the restart button and its ButtonRecommend on or off: switching off disables both, while
 * switching on brings back the button alone, so the pulse returns only through its own RecommendOn
 * call.
 */
#include "game/panels/LevelRestart.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/panels/ButtonRecommend.h"

void LevelRestart::RestartButtonSwitch(bool isOn) {
  if (isOn)
    RestartOn();
  else
    RestartOff();
}

void LevelRestart::RestartOn() { GetComponent<eng::Button>()->enabled(true); }

void LevelRestart::RestartOff() {
  GetComponent<eng::Button>()->enabled(false);
  GetComponent<ButtonRecommend>()->enabled(false);
}

void LevelRestart::RecommendOn() {
  auto* r = GetComponent<ButtonRecommend>();
  r->enabled(true);
  r->RecommendOn();
}

bool LevelRestart::IsUsable() const {
  auto* b = GetComponent<eng::Button>();
  return b && b->enabled();
}
