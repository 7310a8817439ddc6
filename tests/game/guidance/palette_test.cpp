/*
 * Pins the three colour palettes to exact values and checks that the numbered colours of the main
 * one can be told apart.
 */
#include <gtest/gtest.h>

#include "game/guidance/ColorDefine.h"

namespace {

// Maps channels of 0 to 255 onto 0 to 1 with full alpha: 0xBB is 187, which gives about 0.733.
eng::Color Rgb(int r, int g, int b) { return {float(r) / 255, float(g) / 255, float(b) / 255, 1}; }

TEST(Palette, EntriesOfTheThreePalettes) {
  struct Case {
    int type;
    eng::Color main, over, muted;
  } cases[] = {
      {0, Rgb(0xBB, 0xBB, 0xBB), Rgb(0xBB, 0xBB, 0xBB), Rgb(0xBB, 0xBB, 0xBB)},
      {1, Rgb(0xF6, 0x70, 0xA2), Rgb(0xfa, 0xb7, 0xd0), Rgb(0xcd, 0xad, 0xb9)},
      {2, Rgb(0x7B, 0xDC, 0x5D), Rgb(0xbd, 0xed, 0xae), Rgb(0xb0, 0xc7, 0xa8)},
      {3, Rgb(110, 204, 255), Rgb(0xb6, 0xe5, 0xff), Rgb(0xad, 0xc3, 0xcf)},
      {4, Rgb(0xFF, 0xCE, 0x37), Rgb(0xff, 0xe6, 0x9b), Rgb(0xcf, 0xc3, 0x9f)},
      {5, Rgb(0xF0, 0x61, 0x43), Rgb(0xf7, 0xb0, 0xa1), Rgb(0xcc, 0xaa, 0xa2)},
      {6, Rgb(0x54, 0xE6, 0xBC), Rgb(0xa9, 0xf2, 0xdd), Rgb(0xa7, 0xc9, 0xbf)},
      {7, Rgb(0x8F, 0x7F, 0xFF), Rgb(0xc7, 0xbf, 0xff), Rgb(0xb4, 0xb1, 0xcf)},
      {8, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {9, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {10, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {-1, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {100, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    // The cast lets the table reach numbers outside the seven colours: 8, 9, 10 and -1 expect
    // transparent black, while 100 expects transparent white.
    const auto t = static_cast<ColorType>(c.type);
    EXPECT_EQ(ColorDefine::GetColor(t), c.main) << c.type;
    EXPECT_EQ(ColorDefine::GetTutorialOverColor(t), c.over) << c.type;
    EXPECT_EQ(ColorDefine::GetTutorialDefaultColor(t), c.muted) << c.type;
  }
}

TEST(Palette, EveryNumberedEntryIsOpaqueAndDistinct) {
  for (int a = 1; a <= 7; ++a) {
    EXPECT_EQ(ColorDefine::GetColor(a).a, 1) << a;
    // Starting at a + 1 compares each pair once, 21 pairs for seven colours, and keeps a colour
    // from being compared with itself.
    for (int b = a + 1; b <= 7; ++b) EXPECT_NE(ColorDefine::GetColor(a), ColorDefine::GetColor(b)) << a << " " << b;
  }
}

}  // namespace
