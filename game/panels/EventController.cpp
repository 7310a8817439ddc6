/*
 * Passes calls on to scene objects: it activates the clear panel, and looks up the restart
 * component afresh at each call.
 */
#include "game/panels/EventController.h"

#include "engine/platform/Device.h"
#include "game/panels/LevelRestart.h"
#include "game/player/Data.h"

void EventController::ClearShow() {
  Clear->SetActive(true);
  if (Data::GameData->VIBRATE) eng::Device::Vibrate();
}

void EventController::LevelRestartButtonEvent(bool isOn) {
  // The leading :: names the component class, which the member of the same name hides here.
  LevelRestart->GetComponent<::LevelRestart>()->RestartButtonSwitch(isOn);
}

void EventController::RecommendRestartButton() {
  LevelRestartButtonEvent(true);
  LevelRestart->GetComponent<::LevelRestart>()->RecommendOn();
}
