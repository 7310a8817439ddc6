#include "game/level/RecordCheck.h"

#include <cstdint>
#include <limits>

std::string RecordCheck::Problem(const LevelData& r) {
  auto outside = [](int32_t v) { return v < 1 || v > LevelData::TableSide; };
  if (outside(r.Row)) return "Row " + std::to_string(r.Row) + " outside 1..5";
  if (outside(r.Col)) return "Col " + std::to_string(r.Col) + " outside 1..5";
  if (r.CardNum.size() > MaxDeck)
    return "CardNum holds " + std::to_string(r.CardNum.size()) + " cards, more than " + std::to_string(MaxDeck);
  // A merge adds one to the surviving card for every card it takes, so the highest a
  // card can reach is its number plus every other card of the level.
  int64_t cards = int64_t(r.CardNum.size());
  for (int y = 0; y < r.Row; ++y)
    for (int x = 0; x < r.Col; ++x)
      if (const TileType t = r.TileTable[size_t(x)][size_t(y)]; t != TileType::NONE && t != TileType::BLANK) ++cards;
  const int64_t highest = int64_t(std::numeric_limits<int32_t>::max()) - (cards - 1);
  for (size_t i = 0; i < r.CardNum.size(); ++i)
    if (r.CardNum[i] > highest)
      return "CardNum card " + std::to_string(i + 1) + " is " + std::to_string(r.CardNum[i]) +
             ", above " + std::to_string(highest) + " (merging it could pass 2147483647)";
  return "";
}
