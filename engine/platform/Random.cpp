/*
 * Draws numbers from one Mersenne Twister held in the current Platform's state, so a new or reset
 * owner starts with a freshly seeded one. Each float takes one draw; an integer may take more.
 */
#include "engine/platform/Random.h"

#include "engine/platform/Platform.h"

namespace eng {

namespace {
struct RandomState {
  std::mt19937 g{std::random_device{}()};
};
std::mt19937& G() { return Platform::Current().State<RandomState>().g; }
[[maybe_unused]] const bool placed = Platform::Place<RandomState>(Platform::Order::Random);
}  // namespace

std::mt19937& Random::Generator() { return G(); }

void Random::Seed(uint32_t seed) { G().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, since the distance between two ints can overflow an int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely: draws past the last whole multiple
  // of span are thrown away.
  const uint64_t range = uint64_t{1} << 32;
  // For a span of 10, 2^32 leaves remainder 6, so limit is 4294967290 and the top six draws are
  // repeated.
  const uint64_t limit = range - range % span;
  uint64_t draw;
  do {
    draw = G()();
  } while (draw >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
}

// The divisor is the generator's largest value, which makes 1.0 reachable.
float Random::Value() { return static_cast<float>(static_cast<double>(G()()) / 4294967295.0); }

float Random::Range(float min, float max) {
  if (max < min) return min;
  double v = static_cast<double>(G()()) / 4294967295.0;
  return static_cast<float>(min + (static_cast<double>(max) - min) * v);
}

}  // namespace eng
