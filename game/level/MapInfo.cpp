#include "game/level/MapInfo.h"

#include <exception>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/level/CSVtoData.h"
#include "game/level/RecordCheck.h"

void MapInfo::Awake() {
  LevelSelect = 1;
  loadError_.clear();
  LevelDatas.clear();
  // A table that does not read must not take the game down: keep the error for the
  // screen, log it once, and carry on with no levels. A record the stage cannot build
  // is refused when its level is built (RecordError), so the other levels keep their
  // numbers and stay playable.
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
  for (size_t y = 0; y < LevelData::TableSide; ++y)
    for (size_t x = 0; x < LevelData::TableSide; ++x) {
      const TileType t = r.TileTable[x][y];
      const std::string_view name = TileTypeName(t);
      // A hand-made record may hold a kind the enumeration lacks: its number then.
      eng::Log::Info("x : " + std::to_string(x) + ", y : " + std::to_string(y) + " = " +
                     (name.empty() ? std::to_string(static_cast<int32_t>(t)) : std::string(name)));
    }
  printMapdata = false;
}

const LevelData& MapInfo::GetLevelData(int level) const {
  const int n = static_cast<int>(LevelDatas.size());
  if (n == 0) throw std::out_of_range(std::string(TableResource) + ": no levels");
  // Checked before any arithmetic: level - 1 of the lowest int would wrap past the check.
  if (level < 0) throw std::out_of_range("level " + std::to_string(level) + " has no record");
  while (level > n) level %= n;
  const int index = level == 0 ? 0 : level - 1;
  return LevelDatas[static_cast<size_t>(index)];
}

std::string MapInfo::RecordError(int level) const {
  const LevelData& r = GetLevelData(level);
  const std::string problem = RecordCheck::Problem(r);
  if (problem.empty()) return "";
  const size_t index = size_t(&r - LevelDatas.data());
  std::string line = std::string(TableResource) + ": level " + std::to_string(index + 1) + " (line " +
                     std::to_string(index * CSVtoData::LinesPerLevel + 3) + "): " + problem;
  if (size_t(level) != index + 1) line += "; played as level " + std::to_string(level);
  return line;
}
