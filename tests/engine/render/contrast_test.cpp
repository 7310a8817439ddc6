#include <gtest/gtest.h>

#include "engine/render/Contrast.h"

// Reference figures of the accessibility guideline's formula.
TEST(Contrast, MatchesTheGuidelinesReferencePairs) {
  struct Case {
    eng::Color a, b;
    float ratio;
  };
  const float g77 = 0x77 / 255.0f, g76 = 0x76 / 255.0f;
  const Case cases[] = {
      {eng::Color::White(), eng::Color::Black(), 21.0f},
      {eng::Color::Black(), eng::Color::White(), 21.0f},  // order does not matter
      {{g77, g77, g77, 1}, eng::Color::White(), 4.48f},   // the classic just-below-4.5 grey
      {{g76, g76, g76, 1}, eng::Color::White(), 4.54f},
      {{1, 0, 0, 1}, eng::Color::White(), 4.0f},          // pure red
      {{0, 0, 1, 1}, eng::Color::White(), 8.59f},         // pure blue
      {{0.3f, 0.6f, 0.9f, 1}, {0.3f, 0.6f, 0.9f, 0}, 1.0f},  // alpha plays no part
  };
  for (const Case& c : cases) EXPECT_NEAR(eng::ContrastRatio(c.a, c.b), c.ratio, 0.01f) << c.ratio;
  EXPECT_NEAR(eng::RelativeLuminance({0, 1, 0, 1}), 0.7152f, 1e-4f);
}
