/*
 * Checks the seeded generator behind Random: equal seeds repeat a mixed run of draws, int ranges
 * exclude their maximum, float ranges and Value stay within closed bounds, and an empty or
 * reversed range returns its minimum. The generator is shared state reached through static calls,
 * so each test whose outcome depends on the drawn values seeds it first.
 */
#include "engine/platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using eng::Random;

namespace {

// A mix of every kind of draw, as the game makes them.
std::vector<double> Draws() {
  std::vector<double> out;
  for (int i = 0; i < 40; ++i) {
    out.push_back(Random::Range(0, 25));
    out.push_back(Random::Range(-1.0f, 1.0f));
    out.push_back(Random::Value());
  }
  return out;
}

}  // namespace

TEST(Random, TheSameSeedRepeatsTheSameDrawsAndAnotherSeedDoesNot) {
  Random::Seed(42);
  const auto first = Draws();
  Random::Seed(42);
  EXPECT_EQ(Draws(), first);
  Random::Seed(43);
  EXPECT_NE(Draws(), first);
}

TEST(Random, IntRangeStaysInsideAndReachesEveryValue) {
  Random::Seed(7);
  struct Case {
    int min, max;
  };
  for (const Case& c : {Case{0, 1}, Case{-3, 4}, Case{10, 12}, Case{0, 25}}) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    // The maximum is excluded, so {-3, 4} can give -3 to 3, which is 4 - (-3) = 7 distinct values.
    // With 2000 draws a missing value is very unlikely even for the 25 of {0, 25}.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min));
  }
}

TEST(Random, EmptyOrReversedRangesGiveTheirMinimum) {
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(7, 2), 7);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
  EXPECT_EQ(Random::Range(2.0f, -1.0f), 2.0f);
}

TEST(Random, TheWidestIntRangeDoesNotOverflow) {
  Random::Seed(3);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // The width of this range is 4294967295, which does not fit an int.
    const int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatRangesAndValueStayInsideTheirBounds) {
  Random::Seed(11);
  float lo = 1, hi = 0;
  for (int i = 0; i < 5000; ++i) {
    const float f = Random::Range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Spread over the whole interval, not stuck in a corner of it.
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
}
