// The daily puzzle's generation time in WebAssembly: two years of dates from the same
// first Monday as the desktop benchmark (bench/bench_daily.cpp), each made once, timed by
// the host's clock. Built as a script for node (V8, the engine of Chromium's pages):
//   node build-web/bench/tessora-daily-bench.js
// One line of JSON after "daily-bench ".
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "game/rules/DailyLevel.h"

int main() {
  using Clock = std::chrono::steady_clock;
  const int64_t first = DailyLevel::Date::Parse("2027-01-04")->Days();
  const int days = 730;
  double total = 0, worst = 0, byWeekday[7] = {}, worstByWeekday[7] = {};
  int outside = 0;
  for (int i = 0; i < days; ++i) {
    const DailyLevel::Date d = DailyLevel::Date::FromDays(first + i);
    const auto t0 = Clock::now();
    const DailyLevel::Made m = DailyLevel::Make(d);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    total += ms;
    worst = std::max(worst, ms);
    byWeekday[d.Weekday()] += ms;
    worstByWeekday[d.Weekday()] = std::max(worstByWeekday[d.Weekday()], ms);
    const DailyLevel::Band band = DailyLevel::BandOf(d.Weekday());
    outside += m.human.measure < band.lo || m.human.measure >= band.hi;
  }
  std::printf("daily-bench {\"dates\":%d,\"meanMs\":%.2f,\"worstMs\":%.2f,\"outsideBand\":%d,\"meanMsByWeekday\":[", days,
              total / days, worst, outside);
  for (int w = 0; w < 7; ++w) std::printf("%s%.2f", w ? "," : "", byWeekday[w] / (days / 7.0));
  std::printf("],\"worstMsByWeekday\":[");
  for (int w = 0; w < 7; ++w) std::printf("%s%.2f", w ? "," : "", worstByWeekday[w]);
  std::printf("]}\n");
  return 0;
}
