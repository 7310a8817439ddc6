/*
 * Checks the calendar arithmetic behind dated levels, then judges a full week of generated ones.
 * The date tests pin parsing, day counts and weekdays to fixed values. The week test builds on
 * them: it steps through seven dates by day count, makes each level, rebuilds its board and puts
 * that through Solver and HumanMeasure to compare with what Make returned.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/rules/BoardState.h"
#include "game/rules/DailyLevel.h"
#include "game/rules/HumanMeasure.h"
#include "game/rules/Solver.h"

namespace {

using Date = DailyLevel::Date;

TEST(DailyDate, OnlyRealCalendarDaysParse) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Only the first entry names Case, which fixes the list's element type for the bare braces after
  // it. 2100 is divisible by 100 but not by 400, so it has no 29 February.
  for (const Case& c : {Case{"2026-12-25", true}, {"2024-02-29", true}, {"1970-01-01", true}, {"2025-02-29", false},
                        {"2100-02-29", false}, {"2026-13-01", false}, {"2026-04-31", false}, {"2026-00-10", false},
                        {"1969-12-31", false}, {"2026-1-05", false}, {"2026/01/05", false}, {"2026-01-05 ", false},
                        {"", false}, {"+026-01-05", false}}) {
    const auto d = Date::Parse(c.text);
    EXPECT_EQ(d.has_value(), c.ok) << c.text;
    if (d) EXPECT_EQ(d->Text(), c.text);
  }
}

TEST(DailyDate, DaysAndWeekdaysFollowTheCalendar) {
  struct Case {
    const char* text;
    int64_t days;
    int weekday;  // 0 Monday
  };
  // Day 0 is a Thursday, so the weekday is (days + 3) % 7: 20812 + 3 = 20815 leaves 4, a Friday.
  for (const Case& c : {Case{"1970-01-01", 0, 3}, {"2000-03-01", 11017, 2}, {"2024-02-29", 19782, 3},
                        {"2026-12-25", 20812, 4}, {"2026-12-27", 20814, 6}, {"2026-12-28", 20815, 0}}) {
    const Date d = *Date::Parse(c.text);
    EXPECT_EQ(d.Days(), c.days) << c.text;
    EXPECT_EQ(d.Weekday(), c.weekday) << c.text;
    EXPECT_EQ(Date::FromDays(c.days), d) << c.text;
  }
}

// A week of dailies, each checked again from scratch: it clears, every clearing line ends
// on its goal, no line of play shows 8, and its human measure lies in its weekday's band;
// the bands rise from Monday to Sunday. The same date gives the same level again.
TEST(DailyLevel, AWeekOfDailiesIsProvenAndRisesByTheHumanMeasure) {
  const Date monday = *Date::Parse("2027-03-01");
  // The loop index doubles as the weekday passed to BandOf, so the week has to begin on a Monday.
  ASSERT_EQ(monday.Weekday(), 0);
  double lastLo = -1;
  for (int i = 0; i < 7; ++i) {
    const Date date = Date::FromDays(monday.Days() + i);
    const DailyLevel::Made made = DailyLevel::Make(date);
    const LevelData& l = made.level;
    SCOPED_TRACE(date.Text());
    EXPECT_EQ(l.Level, date.year * 10000 + date.month * 100 + date.day);
    const BoardState start = BoardState::FromLevel(l);
    const Solver::Result all = Solver::Solve(start);
    ASSERT_TRUE(all.complete);
    EXPECT_TRUE(all.solvable);
    EXPECT_LT(all.maxNumber, 8);
    // These three ranges together cover the endings from 0 up: the goal can be reached, nothing
    // below or above it can.
    EXPECT_EQ(Solver::ClearsEndingOn(start, l.GoalNumber, l.GoalNumber, {}), true);
    EXPECT_EQ(Solver::ClearsEndingOn(start, 0, l.GoalNumber - 1, {}), false);
    EXPECT_EQ(Solver::ClearsEndingOn(start, l.GoalNumber + 1, INT32_MAX, {}), false);
    const HumanMeasure h = HumanMeasure::Of(start, l.GoalNumber, Solver::Measure(start, {}), Solver::Options{}.stateLimit);
    EXPECT_DOUBLE_EQ(h.measure, made.human.measure);
    const DailyLevel::Band band = DailyLevel::BandOf(i);
    EXPECT_GE(h.measure, band.lo);
    EXPECT_LT(h.measure, band.hi);
    EXPECT_GT(band.lo, lastLo);
    lastLo = band.lo;
    const DailyLevel::Made again = DailyLevel::Make(date);
    EXPECT_EQ(again.level.CardNum, l.CardNum);
    EXPECT_EQ(again.level.TileTable, l.TileTable);
  }
}

}  // namespace
