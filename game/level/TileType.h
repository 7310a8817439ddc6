#pragma once
#include <cstdint>
#include <string_view>

// The kind of a board cell, also the live kind of a tile. The values match the card
// numbers and the palette entries, so a kind is passed to the palette unchanged.
// BLANK is 100, not 10: the table writes holes as empty cells, not as a number.
enum class TileType : int32_t {
  NONE = 0,
  NO_1 = 1,
  NO_2 = 2,
  NO_3 = 3,
  NO_4 = 4,
  NO_5 = 5,
  NO_6 = 6,
  NO_7 = 7,
  NO_8 = 8,
  NO_9 = 9,
  BLANK = 100,
};

// The kind's name as the enumeration spells it ("NONE", "NO_7", "BLANK"), a view of a
// constant; empty for a value outside the enumeration (the debug print writes its number).
std::string_view TileTypeName(TileType type);
