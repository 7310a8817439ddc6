/*
 * Picks the level for a calendar date by day arithmetic. Dates become day numbers and back, the
 * table is checked to be an unbroken run of days, and the distance from its first day, wrapped to
 * its length, selects the record. Make runs the table check first because it then uses the first
 * record's date without testing it.
 */
#include "game/rules/DailyLevel.h"

#include <cstdio>

namespace {

// Howard Hinnant's days-from-civil, for the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, which puts the leap day last; January and February belong to
  // the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days since 1 March: 1 May gives (153 * 2 + 2) / 5 = 61, the lengths of March and April.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int MonthDays(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}

std::optional<DailyLevel::Date> OfLevel(int32_t level) {
  // The range guarantees eight digits; impossible dates such as 20230229 are left for Parse to
  // refuse.
  if (level < 19700101 || level > 99991231) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", level / 10000, level / 100 % 100, level % 100);
  return DailyLevel::Date::Parse(text);
}

}  // namespace

std::optional<DailyLevel::Date> DailyLevel::Date::Parse(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto digits = [&](size_t from, size_t n, int& out) {
    out = 0;
    for (size_t i = from; i < from + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  Date d;
  if (!digits(0, 4, d.year) || !digits(5, 2, d.month) || !digits(8, 2, d.day)) return std::nullopt;
  // The month is tested before MonthDays uses it as an array index.
  if (d.year < 1970 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > MonthDays(d.year, d.month))
    return std::nullopt;
  return d;
}

std::string DailyLevel::Date::Text() const {
  char s[16];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d", year, month, day);
  return s;
}

int64_t DailyLevel::Date::Days() const { return DaysFromCivil(year, month, day); }

DailyLevel::Date DailyLevel::Date::FromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections remove leap days; the last day of an era, 146096, gives 145999 / 365 = 399,
  // not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

int DailyLevel::Date::Weekday() const {
  const int64_t w = (Days() + 3) % 7;  // 1970-01-01 was a Thursday
  return static_cast<int>(w < 0 ? w + 7 : w);
}

std::string DailyLevel::TableProblem(const std::vector<LevelData>& days) {
  if (days.empty() || days.size() % 7 != 0)
    return std::to_string(days.size()) + " days, not whole weeks";
  const std::optional<Date> first = OfLevel(days[0].Level);
  if (!first || first->Weekday() != 0) return "record 1: level " + std::to_string(days[0].Level) + " is no Monday's date";
  for (size_t i = 1; i < days.size(); ++i) {
    const std::optional<Date> d = OfLevel(days[i].Level);
    // Day numbers are compared, so 20240301 may follow 20240229.
    if (!d || d->Days() != first->Days() + static_cast<int64_t>(i))
      return "record " + std::to_string(i + 1) + ": level " + std::to_string(days[i].Level) + " is not the day after " +
             std::to_string(days[i - 1].Level);
  }
  return "";
}

std::optional<DailyLevel::Made> DailyLevel::Make(const Date& date, const std::vector<LevelData>& days) {
  if (!TableProblem(days).empty()) return std::nullopt;
  const int64_t first = OfLevel(days[0].Level)->Days();
  const auto n = static_cast<int64_t>(days.size());
  // Dates before the table wrap too: three days early with 56 records gives -3, then 53. Whole
  // weeks keep the weekday.
  const int64_t at = ((date.Days() - first) % n + n) % n;
  Made m;
  m.level = days[static_cast<size_t>(at)];
  m.made = Date::FromDays(first + at);
  m.level.Level = date.year * 10000 + date.month * 100 + date.day;
  return m;
}
