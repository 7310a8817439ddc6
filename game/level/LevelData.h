#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/level/TileType.h"

// One level of the level design table. Made by the parser and never changed afterwards;
// the stage keeps a reference to the record of the level in play.
struct LevelData {
  static constexpr int TableSide = 5;

  int32_t Level = 0;       // as written in the table; lookups go by position, not by this
  int32_t Row = 0;         // board rows in use
  int32_t Col = 0;         // board columns in use
  int32_t GoalNumber = 0;  // shown on screen only
  std::vector<int32_t> CardNum;  // the deck, in table order
  // Indexed [x][y]: x the column from the left, y the row from the top. Always 5 by 5;
  // only the top-left Col by Row block is played.
  std::array<std::array<TileType, TableSide>, TableSide> TileTable{};
};
