#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "game/rules/BoardState.h"

// A board drawn row by row from the top: "." a free cell, "#" a hole, a number a card.
inline BoardState Picture(const std::vector<std::string>& rows, std::vector<int32_t> hand = {}) {
  std::vector<std::vector<std::string>> cells;
  for (const auto& r : rows) {
    std::istringstream in(r);
    std::vector<std::string> line;
    for (std::string t; in >> t;) line.push_back(t);
    cells.push_back(line);
  }
  BoardState b(static_cast<int>(cells[0].size()), static_cast<int>(cells.size()));
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) {
      const std::string& t = cells[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (t == "#")
        b.SetBlank({x, y});
      else if (t != ".")
        b.SetCard({x, y}, std::stoi(t));
    }
  b.Hand = std::move(hand);
  return b;
}
