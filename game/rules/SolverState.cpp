#include "game/rules/SolverState.h"

#include <stdexcept>

namespace solver {

void CheckEncodable(const BoardState& s) {
  if (s.Hand.size() > kMaxHand) throw std::invalid_argument("the solver takes at most 23 hand cards");
  int32_t lo = 0, hi = 0;
  for (int y = 0; y < s.Row(); ++y)
    for (int x = 0; x < s.Col(); ++x)
      if (s.HasCard({x, y})) {
        lo = std::min(lo, s.Number({x, y}));
        hi = std::max(hi, s.Number({x, y}));
      }
  for (int32_t h : s.Hand) {
    lo = std::min(lo, h);
    hi = std::max(hi, h);
  }
  if (lo < 0 || hi > kMaxStartNumber) throw std::invalid_argument("the solver takes card numbers 0 to 200");
  // A number grows by at most one per card absorbed: 200 + 25 + 23 stays below 254.
}

}  // namespace solver
