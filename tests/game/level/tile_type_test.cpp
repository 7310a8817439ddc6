#include "game/level/TileType.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "game/level/MapInfo.h"

namespace {

// Every name is held at once, as a caller keeping views would: none may change under a
// later call.
TEST(TileTypeName, EachKindIsSpelledByAConstantNoLaterCallChanges) {
  struct Case {
    TileType type;
    std::string_view name;
  };
  const Case cases[] = {
      {TileType::NONE, "NONE"}, {TileType::NO_1, "NO_1"}, {TileType::NO_2, "NO_2"},   {TileType::NO_3, "NO_3"},
      {TileType::NO_4, "NO_4"}, {TileType::NO_5, "NO_5"}, {TileType::NO_6, "NO_6"},   {TileType::NO_7, "NO_7"},
      {TileType::NO_8, "NO_8"}, {TileType::NO_9, "NO_9"}, {TileType::BLANK, "BLANK"}, {TileType(10), ""},
      {TileType(-1), ""},       {TileType(42), ""},
  };
  std::vector<std::string_view> held;
  for (const Case& c : cases) held.push_back(TileTypeName(c.type));
  for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i], cases[i].name) << static_cast<int>(cases[i].type);
}

}  // namespace
