#include "game/level/MapInfo.h"

#include <exception>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/level/CSVtoData.h"

void MapInfo::Awake() {
  LevelSelect = 1;
  loadError_.clear();
  LevelDatas.clear();
  // A table that does not read must not take the game down: keep the error for the
  // screen, log it once, and carry on with no levels.
  try {
    LevelDatas = CSVtoData::ReadLevelsInfo(TableResource);
    if (LevelDatas.empty()) loadError_ = std::string(TableResource) + ": no levels";
  } catch (const std::exception& e) {
    LevelDatas.clear();
    loadError_ = e.what();
  }
  if (!loadError_.empty()) eng::Log::Error(loadError_);
  eng::Runtime::Get().DontDestroyOnLoad(&gameObject());
}

void MapInfo::Update() {
  if (!printMapdata) return;
  // Direct position, no wrap: this is a developer's look at one record.
  const LevelData& r = LevelDatas.at(static_cast<size_t>(LevelSelect - 1));
  eng::Log::Info("선택한 레벨은 " + std::to_string(LevelSelect) + ", 데이터상 레벨은 " + std::to_string(r.Level) +
                 ",  ");
  for (int y = 0; y < LevelData::TableSide; ++y)
    for (int x = 0; x < LevelData::TableSide; ++x)
      eng::Log::Info("x : " + std::to_string(x) + ", y : " + std::to_string(y) + " = " +
                     std::string(TileTypeName(r.TileTable[x][y])));
  printMapdata = false;
}

const LevelData& MapInfo::GetLevelData(int level) const {
  const int n = static_cast<int>(LevelDatas.size());
  if (n == 0) throw std::out_of_range(std::string(TableResource) + ": no levels");
  while (level > n) level %= n;
  const int index = level == 0 ? 0 : level - 1;
  if (index < 0) throw std::out_of_range("level " + std::to_string(level) + " has no record");
  return LevelDatas[static_cast<size_t>(index)];
}
