#pragma once
#include <cstdint>

// A cell of the board: x the column from 0 at the left, y the row from 0 at the top.
struct BoardCoordinate {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const BoardCoordinate&) const = default;
};
