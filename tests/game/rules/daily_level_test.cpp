#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/CSVtoData.h"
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

// Days of a table: whole weeks, from a Monday's date, one after another.
std::vector<LevelData> Days(const char* firstMonday, int count) {
  std::vector<LevelData> days;
  const int64_t first = Date::Parse(firstMonday)->Days();
  for (int i = 0; i < count; ++i) {
    const Date d = Date::FromDays(first + i);
    LevelData l;
    l.Level = d.year * 10000 + d.month * 100 + d.day;
    l.CardNum = {i + 1};  // tells the days apart
    days.push_back(l);
  }
  return days;
}

TEST(DailyLevel, OnlyWholeWeeksFromAMondayServe) {
  std::vector<LevelData> gap = Days("2027-01-04", 14);
  gap[9].Level = 20270115;  // a day left out
  struct Case {
    std::vector<LevelData> days;
    std::string problem;
  };
  for (const Case& c : {Case{Days("2027-01-04", 14), ""}, {{}, "0 days, not whole weeks"},
                        {Days("2027-01-04", 10), "10 days, not whole weeks"},
                        {Days("2027-01-05", 7), "record 1: level 20270105 is no Monday's date"},
                        {gap, "record 10: level 20270115 is not the day after 20270112"}}) {
    EXPECT_EQ(DailyLevel::TableProblem(c.days), c.problem);
    EXPECT_EQ(DailyLevel::Make(*Date::Parse("2027-01-06"), c.days).has_value(), c.problem.empty()) << c.problem;
  }
}

// Every date plays the day of its place in the cycle, the same weekday's, before the
// table's first date and after its last as well; the level carries the date itself.
TEST(DailyLevel, EveryDatePlaysItsPlaceInTheCycle) {
  const std::vector<LevelData> days = Days("2027-01-04", 14);
  struct Case {
    const char* date;
    int day;  // 1 for the table's first record
  };
  for (const Case& c : {Case{"2027-01-04", 1}, {"2027-01-17", 14}, {"2027-01-18", 1}, {"2027-01-21", 4},
                        {"2027-01-03", 14}, {"2026-12-25", 5}, {"2030-06-01", 0}}) {
    const Date date = *Date::Parse(c.date);
    const auto made = DailyLevel::Make(date, days);
    ASSERT_TRUE(made) << c.date;
    EXPECT_EQ(made->level.Level, date.year * 10000 + date.month * 100 + date.day) << c.date;
    EXPECT_EQ(made->made.Weekday(), date.Weekday()) << c.date;
    EXPECT_EQ((date.Days() - made->made.Days()) % 14, 0) << c.date;
    if (c.day > 0) EXPECT_EQ(made->level.CardNum, std::vector<int32_t>{c.day}) << c.date;
  }
}

std::vector<LevelData> ShippedDays() {
  std::ifstream in(std::string(TESSORA_SOURCE_DIR) + "/resources/Daily.csv", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return CSVtoData::ParseLevelsInfo(text.str(), "Daily");
}

// A week of the shipped dailies, each checked again from scratch: it clears, every
// clearing line ends on its goal, no line of play shows 8, merging as much as one can
// does not clear it, and each day measures more than the day before.
TEST(DailyLevel, AWeekOfDailiesIsProvenAndRisesByTheHumanMeasure) {
  const std::vector<LevelData> days = ShippedDays();
  ASSERT_EQ(DailyLevel::TableProblem(days), "");
  const Date monday = *Date::Parse("2027-03-01");
  ASSERT_EQ(monday.Weekday(), 0);
  double last = -1;
  for (int i = 0; i < 7; ++i) {
    const Date date = Date::FromDays(monday.Days() + i);
    const LevelData l = DailyLevel::Make(date, days)->level;
    SCOPED_TRACE(date.Text());
    const BoardState start = BoardState::FromLevel(l);
    const Solver::Result all = Solver::Solve(start);
    ASSERT_TRUE(all.complete);
    EXPECT_TRUE(all.solvable);
    EXPECT_LT(all.maxNumber, 8);
    EXPECT_EQ(Solver::ClearsEndingOn(start, l.GoalNumber, l.GoalNumber, {}), true);
    EXPECT_EQ(Solver::ClearsEndingOn(start, 0, l.GoalNumber - 1, {}), false);
    EXPECT_EQ(Solver::ClearsEndingOn(start, l.GoalNumber + 1, INT32_MAX, {}), false);
    const HumanMeasure h = HumanMeasure::Of(start, l.GoalNumber, Solver::Measure(start, {}), Solver::Options{}.stateLimit);
    EXPECT_GE(h.lookAhead, 1);
    EXPECT_GT(h.measure, last);
    last = h.measure;
  }
}

}  // namespace
