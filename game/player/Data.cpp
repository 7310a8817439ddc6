/*
 * Loads the saved record into the shared slot first, since the level override and the vibration
 * switch after it change or read that record.
 */
#include "game/player/Data.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "game/player/DataManager.h"
#include "game/player/TimeChecker.h"
#include "game/player/VIBRATE.h"

LiveRecord Data::GameData;
[[maybe_unused]] static const bool gameDataRegistered = eng::Platform::RegisterClassWide([] { Data::GameData.reset(); });

void Data::OnEnable() {
  GameData = DataManager::LoadDataNonSecret();
  if (startLevel > 0) {
    GameData->CurrentLevel = startLevel;
    GameData->CurrentLevelStartDataSend = false;
    // Cleared so that a later enable keeps the level it loads.
    startLevel = 0;
  }
  if (auto* v = GetComponent<VIBRATE>()) v->IsOn(GameData->VIBRATE);
  eng::RT().DontDestroyOnLoad(&gameObject());
  TimeChecker::DayCount();
}
