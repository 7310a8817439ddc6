#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/level/LevelData.h"

// Makes levels at random and keeps those the level check passes, design rules included:
// every record it returns clears, all its clearing lines end on its goal and between
// them use every free tile, and no line of play shows 8. The same request gives the
// same levels on every machine.
struct GenerateRequest {
  int cols = 5, rows = 5;
  int hand = 6;
  int count = 10;
  uint64_t seed = 1;
  double minDifficulty = 0, maxDifficulty = 1e9;
  size_t stateLimit = 60000;  // a candidate that needs more is dropped: the table stays quick to check
  int maxTries = 200000;
};

struct GenerateResult {
  std::vector<LevelData> levels;
  int tries = 0;
};

GenerateResult GenerateLevels(const GenerateRequest& request);

// The whole table in the shipped layout: a title line, then seven lines a level.
std::string WriteLevelTable(const std::vector<LevelData>& levels);
