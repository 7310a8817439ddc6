#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/Solver.h"
#include "game/level/LevelData.h"

// What the level tool finds out about one level record.
struct LevelCheck {
  int index = 0;  // 1-based position in the table
  LevelData data;
  bool solvable = false;
  Solver::Result solve;
  std::vector<std::string> problems;  // any problem fails the check
  std::vector<std::string> notes;     // worth a look, not a failure

  static LevelCheck Run(int index, const LevelData& level, size_t stateLimit);
};
