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
  // such resource and LevelTableError when its text does not read. The two resource
  // reads are the game's (game/level/TableResources.cpp): the parsers below need no engine.
  static std::vector<LevelData> ReadLevelsInfo(std::string_view file);
  // The older layout: no free line at the top, Level and GoalNumber in cells 0 and 1,
  // the deck from cell 2, tiles in cells 0 to 4; Row and Col stay 0.
  static std::vector<LevelData> ReadLevelsInfo5x5(std::string_view file);

  // The same parsers over a text in memory; `name` is the resource name for the errors.
  static std::vector<LevelData> ParseLevelsInfo(std::string_view text, std::string_view name);
  static std::vector<LevelData> ParseLevelsInfo5x5(std::string_view text, std::string_view name);

 private:
  // Where a layout keeps its parts; the two layouts differ only in these.
  struct Layout {
    size_t firstBlock;      // free lines before the first block
    const char* countRule;  // the line count of a table of N levels, for the error
    size_t levelCells;      // cells a level line needs
    size_t levelCell;       // Level; Row and Col follow it when the layout has them
    bool hasRowCol;
    size_t goalCell;        // GoalNumber; the deck follows it
    size_t firstTile;       // the cell of x = 0 on a tile line
  };
  static constexpr Layout kLayout{1, "a table of N levels has 1 + 7N", 5, 1, true, 4, 1};
  static constexpr Layout kLayout5x5{0, "a table of N levels in the 5x5 layout has 7N", 2, 0, false, 1, 0};

  static std::vector<LevelData> Parse(std::string_view text, std::string_view name, const Layout& layout);
  // "0" a free cell, "1".."9" a base card, the empty text a hole, anything else free.
  static TileType GetTileType(std::string_view text);
};
