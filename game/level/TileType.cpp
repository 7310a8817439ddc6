/*
 * Names a tile kind by using its number as an index, so the order of the names must follow the
 * values 0 to 9; BLANK, at 100, is handled apart.
 */
#include "game/level/TileType.h"

std::string_view TileTypeName(TileType type) {
  static constexpr std::string_view kNumbered[] = {"NONE", "NO_1", "NO_2", "NO_3", "NO_4",
                                                   "NO_5", "NO_6", "NO_7", "NO_8", "NO_9"};
  const int32_t v = static_cast<int32_t>(type);
  if (v >= 0 && v <= 9) return kNumbered[v];
  if (type == TileType::BLANK) return "BLANK";
  return {};  // not reachable from the parser
}
