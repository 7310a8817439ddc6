#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/level/LevelData.h"

// Makes levels and keeps those the level check passes, design rules included: every
// record it returns clears, all its clearing lines end on its goal and between
// them use every free tile, and no line of play shows 8; no two are the same level up
// to the square's symmetries. The same request gives the same levels on every machine.
struct GenerateResult;

// How candidates are made. Build: a board of holes and cards, then a clearing line played
// on it, mostly merging moves and chains, whose numbers become the hand; the candidate
// clears by making, and is kept when its goal binds and the board's own cards or holes are
// needed. Draw: board and hand drawn at random, kept when they happen to clear (slow on
// big boards: most draws cannot be cleared).
enum class GenerateMethod { Build, Draw };

struct GenerateRequest {
  GenerateMethod method = GenerateMethod::Build;
  int cols = 5, rows = 5;
  int hand = 6;
  int count = 10;
  uint64_t seed = 1;
  double minDifficulty = 0, maxDifficulty = 1e9;
  int minGoal = 1, maxGoal = 7;
  // Built levels: the cards the board starts with, and free tiles beside the line's own.
  int minBoardCards = 1, maxBoardCards = 3;
  int spareTiles = 2;
  int minLookAhead = 0, maxLookAhead = 12;  // the human measure's look-ahead
  size_t stateLimit = 60000;  // a candidate that needs more is dropped: the table stays quick to check
  int maxTries = 200000;
  // Told of every level found and of every thousandth try.
  std::function<void(const GenerateResult&)> progress;
};

// Tries after which a request that has found nothing is given up as out of reach: a
// twentieth of its tries, at least this many.
constexpr int kOutOfReachTries = 500;

struct GenerateResult {
  std::vector<LevelData> levels;
  int tries = 0;
  bool outOfReach = false;  // stopped early: nothing found in the first tries
};

GenerateResult GenerateLevels(const GenerateRequest& request);

// The whole table in the shipped layout: a title line, then seven lines a level.
std::string WriteLevelTable(const std::vector<LevelData>& levels);
