#include <gtest/gtest.h>

#include "server/RateLimiter.h"

TEST(RateLimiter, AnInstallGetsItsBurstThenItsRateAndOthersAreNotHeldUp) {
  double now = 100;
  srv::RateLimiter limiter(10, 50, [&] { return now; });
  double retry = -1;
  EXPECT_TRUE(limiter.Take("a", 30, retry));
  EXPECT_TRUE(limiter.Take("a", 20, retry));
  EXPECT_FALSE(limiter.Take("a", 5, retry));
  EXPECT_DOUBLE_EQ(retry, 0.5);  // 5 records at 10 a second
  EXPECT_TRUE(limiter.Take("b", 50, retry));
  now += 0.5;
  EXPECT_TRUE(limiter.Take("a", 5, retry));
  EXPECT_FALSE(limiter.Take("a", 1, retry));
  now += 1000;  // a long pause refills to the burst, no further
  EXPECT_TRUE(limiter.Take("a", 50, retry));
  EXPECT_FALSE(limiter.Take("a", 1, retry));
}
