#pragma once
#include <nlohmann/json.hpp>

#include <array>

// What the layout tests share: the fullest board a layout must hold, and the dump's
// screen boxes.

// One 5 x 5 level with holes, base cards and a hand of 8.
inline constexpr const char* kFullBoardTable =
    "caption\n"
    "level 1\n"
    ",1,5,5,9,1,2,3,1,2,3,4,1\n"
    ",0,0,3,0,0\n"
    ",0,,0,,0\n"
    ",2,0,0,0,4\n"
    ",0,,0,,0\n"
    ",0,0,1,0,0";

using Box = std::array<float, 4>;  // x, y, w, h in screen pixels

inline Box BoxOf(const nlohmann::json& rect) { return {rect[0], rect[1], rect[2], rect[3]}; }

inline bool Overlap(const Box& a, const Box& b) {
  return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}
