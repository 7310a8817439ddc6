/*
 * Holds saves when MapInfo is missing, reports an error or has no levels.
 */
#include "game/scenes/TableGuard.h"

#include "game/level/MapInfo.h"
#include "game/player/DataManager.h"

void TableGuard::Awake() {
  const MapInfo* map = GetComponent<MapInfo>();
  DataManager::HoldSaves(!map || !map->LoadError().empty() || map->LevelDatas.empty());
}
