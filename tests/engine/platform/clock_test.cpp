/*
 * Checks how eng::Clock turns text into local time and back, and how its Now() moves. Two plain
 * tests cover Format, Parse and TryParse. The ClockTest fixture covers the running clock: it hooks
 * its own gameTime in as the source, so a test moves time by assigning a number. With a fixed
 * start, Now() is that start plus the game time gone by since; without one it is compared with the
 * system's local time. The clock's settings outlive a test, so TearDown takes both of them back.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "engine/platform/PlatformError.h"

using eng::Clock;
using eng::LocalTime;
using namespace std::chrono_literals;

namespace {

LocalTime At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return date::local_days{date::year{y} / date::month{mo} / date::day{d}} + std::chrono::hours{h} + std::chrono::minutes{mi} +
         std::chrono::seconds{s};
}

// The game time a test drives by hand, hooked in as the runtime would.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads gameTime through this, so the source must be taken out again before the
    // fixture ends; TearDown does so.
    Clock::SetGameTimeSource([this] { return gameTime; });
  }
  void TearDown() override {
    Clock::ClearFixedStart();
    Clock::SetGameTimeSource(nullptr);
  }
  double gameTime = 0;
};

}  // namespace

TEST(ClockText, FormatAndParseRoundTrip) {
  struct Case {
    const char* text;
    LocalTime time;
  };
  for (const Case& c : {Case{"2026-03-01 09:05:07", At(2026, 3, 1, 9, 5, 7)},
                        Case{"2024-02-29 23:59:59", At(2024, 2, 29, 23, 59, 59)},
                        Case{"1999-12-31 00:00:00", At(1999, 12, 31, 0, 0, 0)},
                        Case{"0001-01-01 12:00:00", At(1, 1, 1, 12, 0, 0)}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Clock::Parse(c.text), c.time);
    EXPECT_EQ(Clock::Format(c.time), c.text);
  }
}

// Some of these texts have the right 19 characters, such as "+026-01-01 00:00:00" and "2026-01-01
// 0:00:000", so a length check alone would let them through. Others have the right shape but name
// no real day: 2025 is no leap year, and April has 30 days.
TEST(ClockText, ParseRejectsAnythingButTheExactForm) {
  for (const char* text : {"2026-13-01 00:00:00", "2026-00-10 00:00:00", "2026-02-30 00:00:00", "2025-02-29 12:00:00",
                           "2026-04-31 08:00:00", "2026-01-00 08:00:00", "2026-01-01 24:00:00", "2026-01-01 00:60:00",
                           "2026-01-01 00:00:60", "2026-01-01 00:00", "2026-01-01 00:00:00 ", " 2026-01-01 00:00:00",
                           "2026-01-01T00:00:00", "2026-1-01 00:00:00", "2026-01-01 0:00:000", "+026-01-01 00:00:00",
                           "2026/01/01 00:00:00", "", "not a date at all!!"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Clock::TryParse(text).has_value());
    EXPECT_THROW(Clock::Parse(text), eng::PlatformError);
    EXPECT_THROW(Clock::SetFixedStart(std::string_view(text)), eng::PlatformError);
  }
  // A rejected start must leave the clock unfixed, not half set.
  EXPECT_FALSE(Clock::IsFixed());
}

TEST_F(ClockTest, FixedStartAdvancesWithGameTimeInWholeSeconds) {
  Clock::SetFixedStart("2026-03-01 23:59:30");
  EXPECT_TRUE(Clock::IsFixed());
  EXPECT_EQ(Clock::Now(), At(2026, 3, 1, 23, 59, 30));
  // The fraction is cut, not rounded: 23:59:30 plus 29.75 s reads 23:59:59, where rounding would
  // already show the next day.
  gameTime = 29.75;
  EXPECT_EQ(Clock::Now(), At(2026, 3, 1, 23, 59, 59));
  gameTime = 45;
  EXPECT_EQ(Clock::Now(), At(2026, 3, 2, 0, 0, 15));
  EXPECT_EQ(Clock::Format(Clock::Now()), "2026-03-02 00:00:15");
}

// 1/60 has no exact double, so sixty of them may add up to slightly off 1. A clock that cut a sum
// just under 1 would still read 10:00:00.
TEST_F(ClockTest, SixtyFixedStepsMakeOneSecond) {
  Clock::SetFixedStart("2026-03-01 10:00:00");
  for (int i = 0; i < 60; ++i) gameTime += 1.0 / 60.0;
  EXPECT_EQ(Clock::Now(), At(2026, 3, 1, 10, 0, 1));
}

TEST_F(ClockTest, FixedStartCountsFromTheGameTimeWhenItWasSet) {
  gameTime = 100.5;
  Clock::SetFixedStart("2026-03-01 10:00:00");
  EXPECT_EQ(Clock::Now(), At(2026, 3, 1, 10, 0, 0));
  gameTime = 110.5;
  EXPECT_EQ(Clock::Now(), At(2026, 3, 1, 10, 0, 10));
}

TEST_F(ClockTest, ReplacingTheGameTimeSourceKeepsTheClockWhereItWas) {
  Clock::SetFixedStart("2026-03-01 10:00:00");
  gameTime = 10;
  double second = 0;  // a new runtime whose game time starts again at 0
  // Ten seconds have passed on the old source. The new one starts at 0, so the clock has to carry
  // those ten over: 10 + 5 gives 10:00:15.
  Clock::SetGameTimeSource([&second] { return second; });
  EXPECT_EQ(Clock::Now(), At(2026, 3, 1, 10, 0, 10));
  second = 5;
  EXPECT_EQ(Clock::Now(), At(2026, 3, 1, 10, 0, 15));
}

TEST_F(ClockTest, WithoutAFixedStartNowIsTheRealLocalTime) {
  auto local = [](std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // LocalTime counts seconds as the wall clock shows them, so the zone's offset from UTC is
    // added to the UTC count.
    return LocalTime{std::chrono::seconds{t + tm.tm_gmtoff}};
  };
  gameTime = 1000;  // must not matter
  const std::time_t before = std::time(nullptr);
  const LocalTime now = Clock::Now();
  const std::time_t after = std::time(nullptr);
  // Now() lies between two readings of the system clock, so the test holds even when a second
  // ticks over in the middle.
  EXPECT_LE(local(before), now);
  EXPECT_LE(now, local(after));
}
