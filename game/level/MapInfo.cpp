#include "game/level/MapInfo.h"

#include <cstdint>
#include <exception>
#include <limits>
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

std::string MapInfo::RecordProblem(const LevelData& r) {
  auto outside = [](int32_t v) { return v < 1 || v > LevelData::TableSide; };
  if (outside(r.Row)) return "Row " + std::to_string(r.Row) + " outside 1..5";
  if (outside(r.Col)) return "Col " + std::to_string(r.Col) + " outside 1..5";
  if (r.CardNum.size() > MaxDeck)
    return "CardNum holds " + std::to_string(r.CardNum.size()) + " cards, more than " + std::to_string(MaxDeck);
  // A merge adds one to the surviving card for every card it takes, so the highest a
  // card can reach is its number plus every other card of the level.
  int64_t cards = int64_t(r.CardNum.size());
  for (int y = 0; y < r.Row; ++y)
    for (int x = 0; x < r.Col; ++x)
      if (const TileType t = r.TileTable[size_t(x)][size_t(y)]; t != TileType::NONE && t != TileType::BLANK) ++cards;
  const int64_t highest = int64_t(std::numeric_limits<int32_t>::max()) - (cards - 1);
  for (size_t i = 0; i < r.CardNum.size(); ++i)
    if (r.CardNum[i] > highest)
      return "CardNum card " + std::to_string(i + 1) + " is " + std::to_string(r.CardNum[i]) +
             ", above " + std::to_string(highest) + " (merging it could pass 2147483647)";
  return "";
}

std::string MapInfo::RecordError(int level) const {
  const LevelData& r = GetLevelData(level);
  const std::string problem = RecordProblem(r);
  if (problem.empty()) return "";
  const size_t index = size_t(&r - LevelDatas.data());
  std::string line = std::string(TableResource) + ": level " + std::to_string(index + 1) + " (line " +
                     std::to_string(index * CSVtoData::LinesPerLevel + 3) + "): " + problem;
  if (size_t(level) != index + 1) line += "; played as level " + std::to_string(level);
  return line;
}
