/*
 * Turns level records into text keys that match for equivalent levels: both hold the sorted hand,
 * so deck order makes no difference, and one adds the board, the other the goal.
 */
#include "game/rules/LevelKey.h"

#include <algorithm>
#include <vector>

namespace {

char CellChar(TileType t) {
  if (t == TileType::BLANK) return '#';
  if (t == TileType::NONE) return '.';
  // Clamping keeps each cell one character wide, so kinds above 9 share '9'.
  return static_cast<char>('0' + std::clamp(static_cast<int>(t), 0, 9));
}

std::string SortedHand(const LevelData& level) {
  std::vector<int32_t> hand = level.CardNum;
  std::sort(hand.begin(), hand.end());
  std::string s;
  for (int32_t h : hand) s += (s.empty() ? "" : ",") + std::to_string(h);
  return s;
}

}  // namespace

std::string SymmetryKey(const LevelData& level) {
  const int cols = std::clamp(level.Col, 0, LevelData::TableSide);
  const int rows = std::clamp(level.Row, 0, LevelData::TableSide);
  std::string best;
  for (int map = 0; map < 8; ++map) {
    const bool swap = map >= 4;
    const int c = swap ? rows : cols, r = swap ? cols : rows;
    std::string image = std::to_string(c) + "x" + std::to_string(r) + ":";
    for (int y = 0; y < r; ++y)
      for (int x = 0; x < c; ++x) {
        int sx = swap ? y : x, sy = swap ? x : y;  // the source cell of image cell (x, y)
        // Mirrors act on source coordinates, hence cols and rows, not c and r: with 3 columns, 2
        // rows and map 5, image cell (0, 2) swaps to (2, 0), then mirrors to (0, 0).
        if (map & 1) sx = cols - 1 - sx;
        if (map & 2) sy = rows - 1 - sy;
        image += CellChar(level.TileTable[static_cast<size_t>(sx)][static_cast<size_t>(sy)]);
      }
    if (best.empty() || image < best) best = image;
  }
  return best + "|" + SortedHand(level);
}

std::string RecipeKey(const LevelData& level) { return SortedHand(level) + " -> " + std::to_string(level.GoalNumber); }
