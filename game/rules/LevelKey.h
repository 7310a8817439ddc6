#pragma once
#include <string>

#include "game/level/LevelData.h"

// One text for every level that plays the same: the board under the eight symmetries of
// the square (turns and mirrors; a turn swaps columns and rows), the smallest image kept,
// and the hand as the cards it holds, since any hand card may be played at any time.
std::string SymmetryKey(const LevelData& level);

// The hand, smallest card first, and the goal: "1,1,2,2,4 -> 5".
std::string RecipeKey(const LevelData& level);
