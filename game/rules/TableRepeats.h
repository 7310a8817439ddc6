#pragma once
#include <string>
#include <vector>

#include "game/level/LevelData.h"

// What makes two levels of one table the same puzzle to a player, beyond an exact repeat:
// every number one higher or lower, the same cards moved between board and hand, one card
// more or less on the same board, the same board shape again and again.
class TableRepeats {
 public:
  // `window` > 0: a record is compared with the window - 1 records before it only.
  explicit TableRepeats(const std::vector<LevelData>& levels, int window = 0);

  // The problems of record `record` (from 1) against the records before it.
  std::vector<std::string> Problems(int record) const;

  // Cards on the same board (up to the square's symmetries) one placement apart: a card
  // changed, added or taken away, on the board or in the hand, or moved between the two.
  static bool OneCardApart(const LevelData& a, const LevelData& b);

 private:
  const std::vector<LevelData>& levels_;
  size_t window_;
  std::vector<std::string> same_, shifted_, recipes_, cardSets_, shapes_;
};

// A board of the table as a player sees it, under one of the square's eight symmetries.
struct BoardImage {
  int cols = 0, rows = 0;
  std::vector<int> cells;  // row by row; 0 free, -1 a hole, else the card's number

  static BoardImage Of(const LevelData& level, int symmetry);
};
