#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "game/rules/DailyLevel.h"

namespace {

const DailyLevel::Date kFirstMonday = *DailyLevel::Date::Parse("2027-01-04");

// One weekday's puzzle, a new date each iteration (the game makes each date once).
void BM_DailyLevel(benchmark::State& state) {
  int64_t day = kFirstMonday.Days() + state.range(0);
  int tries = 0, made = 0;
  for (auto _ : state) {
    const DailyLevel::Made m = DailyLevel::Make(DailyLevel::Date::FromDays(day));
    benchmark::DoNotOptimize(m.level.GoalNumber);
    tries += m.tries;
    ++made;
    day += 7;
  }
  state.counters["tries"] = double(tries) / std::max(made, 1);
}

// Two years of dates once each: the mean, the worst date and any date whose level fell
// outside its weekday's band.
void BM_DailyLevelTwoYears(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    double total = 0, worst = 0;
    int outside = 0;
    const int days = 730;
    for (int i = 0; i < days; ++i) {
      const DailyLevel::Date d = DailyLevel::Date::FromDays(kFirstMonday.Days() + i);
      const auto t0 = Clock::now();
      const DailyLevel::Made m = DailyLevel::Make(d);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      total += ms;
      worst = std::max(worst, ms);
      const DailyLevel::Band band = DailyLevel::BandOf(d.Weekday());
      outside += m.human.measure < band.lo || m.human.measure >= band.hi;
    }
    state.counters["mean_ms"] = total / days;
    state.counters["worst_ms"] = worst;
    state.counters["outside_band"] = outside;
  }
}

}  // namespace

BENCHMARK(BM_DailyLevel)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DailyLevelTwoYears)->Iterations(1)->Unit(benchmark::kSecond);
