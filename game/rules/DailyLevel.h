#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/LevelData.h"

// The daily puzzle: one level a calendar date, the same on every machine and build. The
// levels are made ahead by scripts/make-dailies with the level table's own generator and
// check, and shipped as the table "Daily": whole weeks from a Monday, one record a day,
// its level number the date (YYYYMMDD). A date plays the record of its place in that
// cycle, so every date has one, the weekday's own, and nothing repeats within the eight
// weeks the maker keeps apart. The week climbs by the human measure: Monday's is the
// easiest, Sunday's the hardest.
class DailyLevel {
 public:
  struct Date {
    int year = 0, month = 0, day = 0;
    bool operator==(const Date&) const = default;
    // "YYYY-MM-DD", a real calendar date from 1970 to 9999; nothing else.
    static std::optional<Date> Parse(std::string_view text);
    std::string Text() const;
    int64_t Days() const;  // since 1970-01-01
    static Date FromDays(int64_t days);
    int Weekday() const;   // 0 Monday .. 6 Sunday
  };

  struct Made {
    LevelData level;  // Level holds the date as YYYYMMDD
    Date made;        // the day of the cycle it was made for
  };
  // Why a table of days cannot serve (empty when it can): it must hold whole weeks, its
  // first record's level a Monday's date, each record the day after the one before.
  static std::string TableProblem(const std::vector<LevelData>& days);
  // The date's level from a table of days that serves; none from one that does not.
  static std::optional<Made> Make(const Date& date, const std::vector<LevelData>& days);
};
