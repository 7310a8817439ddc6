#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/level/CSVReader.h"
#include "game/level/LevelData.h"
#include "game/level/LevelTableError.h"
#include "game/level/TileType.h"

// The level design table parser. Blocks of seven lines, one block per level, after one
// free line at the top:
//   line 0            free (title, captions)
//   line 1 + 7k       free (caption of level k + 1)
//   line 2 + 7k       ,Level,Row,Col,GoalNumber,card,card,...   (the deck stops at an empty cell)
//   lines 3..7 + 7k   ,tile,tile,tile,tile,tile                  (y = 0..4; "" a hole, "1".."9" a card)
// Cells are used exactly as they stand. A table either reads whole or throws one
// LevelTableError naming the resource, the line and the cell (both counted from 1).
class CSVtoData {
 public:
  static constexpr std::string_view LINE_SPLIT_RE = CSVReader::LINE_SPLIT_RE;
  static constexpr std::string_view SPLIT_RE = CSVReader::SPLIT_RE;
  static constexpr int LinesPerLevel = 7;

  CSVtoData() = delete;

  // Reads the resource text named `file`. Throws eng::PlatformError when there is no
  // such resource and LevelTableError when its text does not read.
  static std::vector<LevelData> ReadLevelsInfo(std::string_view file);
  // The older layout: no free line at the top, Level and GoalNumber in cells 0 and 1,
  // the deck from cell 2, tiles in cells 0 to 4; Row and Col stay 0.
  static std::vector<LevelData> ReadLevelsInfo5x5(std::string_view file);

  // The same parsers over a text in memory; `name` is the resource name for the errors.
  static std::vector<LevelData> ParseLevelsInfo(std::string_view text, std::string_view name);
  static std::vector<LevelData> ParseLevelsInfo5x5(std::string_view text, std::string_view name);

 private:
  // "0" a free cell, "1".."9" a base card, the empty text a hole, anything else free.
  static TileType GetTileType(std::string_view text);
};
