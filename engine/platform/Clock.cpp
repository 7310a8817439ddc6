/*
 * Gives the local time, either from the system clock or from a fixed start that advances with game
 * time. The fixed mode remembers the game time at which it was set, and Now adds the whole seconds
 * passed since then. Text is checked by TryParse, which reports failure as an empty result, while
 * Parse turns that into an exception.
 */
#include "engine/platform/Clock.h"

#include <cmath>
#include <ctime>

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformError.h"

namespace eng {

namespace {
struct ClockState {
  bool fixed = false;
  LocalTime start{};
  double gameTimeAtStart = 0;  // game time when the fixed start was set
};
ClockState& S() { return Platform::Current().State<ClockState>(); }
[[maybe_unused]] const bool placed = Platform::Place<ClockState>(Platform::Order::Clock);

double GameNow() {
  const auto& source = Platform::Current().GameTimeSource();
  return source ? source() : 0.0;
}

LocalTime RealNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, so tm_year 126 and tm_mon 2 mean March 2026.
  const auto day = date::local_days{date::year{tm.tm_year + 1900} / (tm.tm_mon + 1) / tm.tm_mday};
  return day + std::chrono::hours{tm.tm_hour} + std::chrono::minutes{tm.tm_min} + std::chrono::seconds{tm.tm_sec};
}

// The caller must make sure that at + n lies within the text. Signs and spaces are refused, so the
// result is never negative.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}
}  // namespace

LocalTime Clock::Now() {
  auto& s = S();
  if (!s.fixed) return RealNow();
  // A small allowance so that 60 steps of 1/60 s count as one whole second.
  double elapsed = std::floor(GameNow() - s.gameTimeAtStart + 1e-6);
  // Game time that falls below its value at the start must not take the clock back before it.
  if (elapsed < 0) elapsed = 0;
  return s.start + std::chrono::seconds{static_cast<long long>(elapsed)};
}

// Parsing comes first, so bad text throws before the current clock setting is touched.
void Clock::SetFixedStart(std::string_view text) { SetFixedStart(Parse(text)); }

void Clock::SetFixedStart(LocalTime start) {
  auto& s = S();
  s.fixed = true;
  s.start = start;
  s.gameTimeAtStart = GameNow();
}

void Clock::ClearFixedStart() { S().fixed = false; }

bool Clock::IsFixed() { return S().fixed; }

void Clock::SetGameTimeSource(std::function<double()> source) {
  auto& s = S();
  // Carries the elapsed time over to the new source. With 15 seconds elapsed and a new source
  // reading 3, the start becomes -12, and 3 - (-12) is 15 again.
  const double elapsed = GameNow() - s.gameTimeAtStart;
  Platform::Current().GameTimeSource() = std::move(source);
  s.gameTimeAtStart = GameNow() - elapsed;
}

std::string Clock::Format(LocalTime t) {
  return date::format("%Y-%m-%d %H:%M:%S", t);
}

std::optional<LocalTime> Clock::TryParse(std::string_view s) {
  // The length is tested first, so the fixed positions read here and below exist.
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  int y, mo, d, h, mi, se;
  if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) || !Digits(s, 8, 2, d) || !Digits(s, 11, 2, h) ||
      !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se))
    return std::nullopt;
  const date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(mo)},
                                 date::day{static_cast<unsigned>(d)}};
  // ok() refuses dates the calendar lacks, such as 2026-02-30; a leap second (60) is refused too.
  if (!ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
  return date::local_days{ymd} + std::chrono::hours{h} + std::chrono::minutes{mi} + std::chrono::seconds{se};
}

LocalTime Clock::Parse(std::string_view text) {
  if (auto t = TryParse(text)) return *t;
  throw PlatformError("not a date and time of the form YYYY-MM-DD HH:MM:SS: " + Log::Quoted(text));
}

}  // namespace eng
