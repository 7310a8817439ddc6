#pragma once
#include <cstdint>

#include "engine/core/Types.h"

// A palette entry. The values match the tile kinds and the card numbers, so a kind or a
// number is passed to the palettes unchanged.
enum class ColorType : int32_t {
  TILE_DEFAULT = 0,
  NO_1 = 1,
  NO_2 = 2,
  NO_3 = 3,
  NO_4 = 4,
  NO_5 = 5,
  NO_6 = 6,
  NO_7 = 7,
  NO_8 = 8,
  NO_9 = 9,
  TILE_BLANK = 100,
};

// The three fixed palettes. 8, 9 and anything without an entry are fully transparent
// black; a hole is fully transparent white.
class ColorDefine {
 public:
  static eng::Color GetColor(ColorType type);
  static eng::Color GetTutorialOverColor(ColorType type);
  static eng::Color GetTutorialDefaultColor(ColorType type);

  static eng::Color GetColor(int number) { return GetColor(static_cast<ColorType>(number)); }
  // "#RRGGBB" (either case) to a colour with alpha 1.
  static eng::Color FromHtml(const char* hex);
};
