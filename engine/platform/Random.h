#pragma once
#include <cstdint>
#include <random>

namespace eng {

// The one shared generator (std::mt19937). Unseeded it starts from
// std::random_device; --seed makes a run repeat. The ranges are mapped by this
// class, not by the standard distributions, so a seed gives the same numbers with
// every standard library (the web build's differs).
class Random {
 public:
  static void Seed(uint32_t seed);
  // minInclusive when the range is empty (maxExclusive <= minInclusive).
  static int Range(int minInclusive, int maxExclusive);
  // Both ends included; min when max < min.
  static float Range(float min, float max);
  // In [0, 1], both ends included.
  static float Value();
  static std::mt19937& Generator();
};

}  // namespace eng
