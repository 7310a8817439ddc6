#pragma once
#include <date/date.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The local wall clock. A time is a LocalTime: whole seconds of the local calendar
// (date::local_seconds: no time zone attached, "2026-03-01 09:00:00" is that count
// of seconds after 1970-01-01 00:00:00 of the same calendar). Calendar parts come
// from date::year_month_day{date::floor<date::days>(t)}.
using LocalTime = date::local_seconds;

class Clock {
 public:
  // The real local clock, or, once a fixed start is set, that start plus the whole
  // game seconds elapsed since it was set.
  static LocalTime Now();
  // --clock "YYYY-MM-DD HH:MM:SS". Throws PlatformError on any other text.
  static void SetFixedStart(std::string_view text);
  static void SetFixedStart(LocalTime start);
  static void ClearFixedStart();  // back to the real clock
  static bool IsFixed();
  // The runtime's game time in seconds (a fixed clock advances with it). Without a
  // source a fixed clock stands still. Replacing the source keeps Now() continuous.
  static void SetGameTimeSource(std::function<double()> source);

  // "YYYY-MM-DD HH:MM:SS".
  static std::string Format(LocalTime t);
  // Exactly that form, a real calendar date and a time of day; nothing else.
  static std::optional<LocalTime> TryParse(std::string_view text);
  static LocalTime Parse(std::string_view text);  // throws PlatformError
};

}  // namespace eng
