#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "game/rules/SolverState.h"

namespace {

// A key no other number gives: the number's 7-bit digits in the hand part, each plus one
// (never 0 there, as every memoised state holds a hand card).
solver::Key KeyOf(uint32_t n) {
  solver::Key k;
  for (size_t i = 0; i < 4; ++i) k.bytes[solver::kCells + i] = uint8_t(1 + ((n >> (7 * i)) & 127));
  return k;
}

}  // namespace

// The memo grows a little at every insert, never all at once: however large it gets, no
// insert clears or moves more than a few dozen slots (a doubling used to move every entry
// in one insert, a frame of 20-30 ms in the hint's slices), and every entry stays found
// through each take-over, whether its state limit lets it grow or not.
TEST(SolverMemo, GrowsAFewSlotsAnInsertAndKeepsEveryEntry) {
  struct Case {
    size_t most;     // the table's state limit
    uint32_t count;  // entries inserted
  };
  for (const Case& c : {Case{SIZE_MAX, 300'000}, Case{100'000, 100'000}, Case{20'000, 30'000}}) {
    SCOPED_TRACE(c.most);
    solver::Memo memo(c.most);
    size_t worst = 0;
    for (uint32_t n = 0; n < c.count; ++n) {
      const solver::Key k = KeyOf(n);
      ASSERT_EQ(memo.Find(k), nullptr) << n;
      const size_t before = memo.GrowthWork();
      memo.Insert(k, solver::Entry{n, int32_t(n % 7)});
      // Past its limit a table may still be made to take more: then it grows at once.
      if (n < c.most) worst = std::max(worst, memo.GrowthWork() - before);
      if (n % 997 == 0)
        for (uint32_t m = 0; m <= n; m += 101) {
          const solver::Entry* e = memo.Find(KeyOf(m));
          ASSERT_NE(e, nullptr) << m << " after " << n;
          ASSERT_EQ(e->count, m);
        }
    }
    EXPECT_EQ(memo.size(), c.count);
    EXPECT_LE(worst, 24u);
    for (uint32_t m = 0; m < c.count; ++m) ASSERT_NE(memo.Find(KeyOf(m)), nullptr) << m;
    EXPECT_EQ(memo.Find(KeyOf(c.count + 1)), nullptr);
  }
}
