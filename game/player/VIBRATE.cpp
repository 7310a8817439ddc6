#include "game/player/VIBRATE.h"

#include "game/player/Data.h"
#include "game/player/DataManager.h"

void VIBRATE::IsOn(bool value) {
  if (auto* on = On.get()) on->SetActive(value);
  isOn = value;
}

void VIBRATE::SetBibrate() {
  IsOn(!isOn);
  // Before any Data is enabled there is no record to keep the setting in.
  if (!Data::GameData) return;
  Data::GameData->VIBRATE = isOn;
  DataManager::SaveDataNonSecret(*Data::GameData);
}
