/*
 * Turns a palette index into a colour through one of three fixed tables of hex strings. The public
 * getters differ only in the table they pass to Lookup, which parses the entry with FromHtml on
 * each call.
 */
#include "game/guidance/ColorDefine.h"

#include <cctype>

namespace {

constexpr const char* kMain[8] = {"#BBBBBB", "#F670A2", "#7BDC5D", "#6ECCFF",
                                  "#FFCE37", "#F06143", "#54E6BC", "#8F7FFF"};
constexpr const char* kOver[8] = {"#BBBBBB", "#fab7d0", "#bdedae", "#b6e5ff",
                                  "#ffe69b", "#f7b0a1", "#a9f2dd", "#c7bfff"};
constexpr const char* kDefault[8] = {"#BBBBBB", "#cdadb9", "#b0c7a8", "#adc3cf",
                                     "#cfc39f", "#ccaaa2", "#a7c9bf", "#b4b1cf"};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Any other character counts as 0, so a mistyped digit gives a wrong shade and no error.
  return 0;
}

eng::Color Lookup(const char* const (&table)[8], ColorType type) {
  const int v = static_cast<int>(type);
  if (v >= 0 && v <= 7) return ColorDefine::FromHtml(table[v]);
  if (type == ColorType::TILE_BLANK) return {1, 1, 1, 0};
  return {0, 0, 0, 0};
}

}  // namespace

eng::Color ColorDefine::FromHtml(const char* hex) {
  // Channel i starts at character 1 + 2 * i, past the '#': in "#F670A2" channel 0 reads F6, 15 *
  // 16 + 6 = 246, or about 0.965. The string must hold all seven characters.
  auto channel = [hex](int i) { return float(HexDigit(hex[1 + 2 * i]) * 16 + HexDigit(hex[2 + 2 * i])) / 255.0f; };
  return {channel(0), channel(1), channel(2), 1};
}

eng::Color ColorDefine::GetColor(ColorType type) { return Lookup(kMain, type); }
eng::Color ColorDefine::GetTutorialOverColor(ColorType type) { return Lookup(kOver, type); }
eng::Color ColorDefine::GetTutorialDefaultColor(ColorType type) { return Lookup(kDefault, type); }
