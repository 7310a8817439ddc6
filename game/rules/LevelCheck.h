#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/HumanMeasure.h"
#include "game/rules/Solver.h"
#include "game/level/LevelData.h"

// What the level tool finds out about one level record.
struct LevelCheck {
  int index = 0;  // 1-based position in the table
  LevelData data;
  bool solvable = false;
  Solver::Result solve;
  Solver::Measures measures;
  Solver::Closest closest;        // only for a level that cannot be cleared
  int freeTiles = 0;
  std::vector<BoardCoordinate> deadTiles;  // free tiles no clearing line uses
  double difficulty = 0;          // see the README
  HumanMeasure human;  // how a person meets the level (see the README)
  std::vector<std::string> problems;  // any problem fails the check
  std::vector<std::string> notes;     // worth a look, not a failure

  // Problems include the design rules: clearing lines that end off the goal, clearing lines
  // that stay inside less than half the free tiles, and, above level 10, a free tile no
  // clearing line uses.
  // Records 1 to `tutorials` are the tutorial's, with its own needs (the daily puzzles have none).
  static constexpr int TutorialLevels = 2;
  static LevelCheck Run(int index, const LevelData& level, size_t stateLimit, int tutorials = TutorialLevels);
  bool tutorial = false;  // one of the tutorial's records
  static double Difficulty(const Solver::Measures& m);
};
