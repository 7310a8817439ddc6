#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
  // How a person meets the level (see the README): the look-ahead in moves a player
  // needs who plays the most merging move until that many cards are left and then
  // plays perfectly; first moves that lose; board cards and holes that matter.
  struct Human {
    int lookAhead = 0;
    int losingFirstMoves = 0;
    int boardParts = 0;   // cards and holes the board starts with
    int boardNeeded = 0;  // of them, those whose removal changes how the level clears
    double measure = 0;
  } human;
  std::vector<std::string> problems;  // any problem fails the check
  std::vector<std::string> notes;     // worth a look, not a failure

  // Problems include the design rules: clearing lines that end off the goal, clearing lines
  // that stay inside less than half the free tiles, and, above level 10, a free tile no
  // clearing line uses.
  static LevelCheck Run(int index, const LevelData& level, size_t stateLimit);
  static double Difficulty(const Solver::Measures& m);
  static Human HumanMeasure(const BoardState& start, int32_t goal, const Solver::Measures& m, size_t stateLimit);
};
