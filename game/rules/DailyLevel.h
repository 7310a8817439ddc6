#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/level/LevelData.h"
#include "game/rules/HumanMeasure.h"

// The daily puzzle: one level a calendar date, made from the date alone, the same on
// every machine and build. Its draws come from the date through an integer mix and plain
// remainders, so no library's random distributions are involved. Every level it gives
// clears, clears on its goal alone, shows no 8 on any line of play, and its human measure
// lies in the band of its weekday: Monday's is the easiest, Sunday's the hardest.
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
  // The human measure a weekday's level lies in, lo included, hi excluded.
  struct Band {
    double lo = 0, hi = 0;
  };
  static Band BandOf(int weekday);

  struct Made {
    LevelData level;     // Level holds the date as YYYYMMDD
    HumanMeasure human;
    int tries = 0;       // candidates drawn before this one was taken
  };
  // Deterministic. The search is bounded: should no candidate fall in the band, the
  // nearest one found is taken (none did in two years of dates, bench/bench_daily.cpp).
  static Made Make(const Date& date);

  // The same making a candidate at a time, so that it can run a slice a frame ahead of
  // the tap that opens the daily: each Step tries candidates until `outOfTime()` (asked
  // after each one; unset: never) says the slice is over, or the level is made. What it
  // makes is exactly Make's.
  class Maker {
   public:
    explicit Maker(const Date& date);
    ~Maker();
    // True once the level is made.
    bool Step(const std::function<bool()>& outOfTime = {});
    bool Done() const { return done_; }
    const Made& Result() const { return best_; }  // once Done
    const Date& date() const { return date_; }

   private:
    struct Judged;
    bool Judge(Judged& c);  // one step; false once the candidate is judged (or dropped)
    Date date_;
    uint64_t mix_;
    std::unique_ptr<Judged> judged_;  // the candidate under way
    int tries_ = 0;
    Made best_;
    double bestMiss_ = 1e9;
    bool done_ = false;
  };
};
