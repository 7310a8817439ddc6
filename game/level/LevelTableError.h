#pragma once
#include <stdexcept>

// A level table that cannot be read. The text names the resource, the line (1-based)
// and the cell (1-based), so a designer can find the spot in a spreadsheet.
struct LevelTableError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
