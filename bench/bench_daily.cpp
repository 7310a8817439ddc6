#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/ui/UI.h"
#include "game/panels/Daily.h"
#include "game/rules/DailyLevel.h"
#include "game/scenes/GameScene.h"
#include "tests/engine/platform/TempDir.h"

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

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The making as the Daily control runs it ahead of the tap, a slice of Daily::SliceMs a
// frame on the steady clock: over two years of dates, the slowest slice (the budget and
// the candidate under way when it ran out) and the frames a date's making takes.
void BM_DailyLevelSlices(benchmark::State& state) {
  for (auto _ : state) {
    double worst = 0;
    size_t frames = 0, mostFrames = 0;
    const int days = 730;
    for (int i = 0; i < days; ++i) {
      DailyLevel::Maker maker(DailyLevel::Date::FromDays(kFirstMonday.Days() + i));
      size_t n = 0;
      for (bool done = false; !done;) {
        const double t0 = NowMs(), end = t0 + Daily::SliceMs;
        done = maker.Step([&] { return NowMs() >= end; });
        worst = std::max(worst, NowMs() - t0);
        ++n;
      }
      frames += n;
      mostFrames = std::max(mostFrames, n);
    }
    state.counters["worst_slice_ms"] = worst;
    state.counters["mean_frames"] = double(frames) / days;
    state.counters["most_frames"] = double(mostFrames);
  }
}
BENCHMARK(BM_DailyLevelSlices)->Iterations(1)->Unit(benchmark::kSecond);

// The whole game on one date's clock, headless, with the window's slice clock: the frames
// of play while today's puzzle is made ahead (the slowest of them), then the frame of the
// tap on Daily that opens it and the slowest of the second after it (the stage built
// anew), beside the one call that makes the date's puzzle (what that tap cost while the
// daily was made on it). Frames are stepped, not drawn. `state.range(0)`: days after 2027-08-14.
void BM_DailyTapFrame(benchmark::State& state) {
  const DailyLevel::Date date = DailyLevel::Date::FromDays(DailyLevel::Date::Parse("2027-08-14")->Days() + state.range(0));
  for (auto _ : state) {
    eng::Platform platform;
    TempDir data;
    eng::Log::Quiet(true);
    eng::Files::SetPersistentDataPath(data.Path());
    eng::Resources::SetRoot(std::string(TESSORA_SOURCE_DIR) + "/resources");
    eng::Clock::SetFixedStart(date.Text() + " 10:00:00");
    eng::Files::WriteText(data / "privateData", "{\"CurrentLevel\":12,\"CurrentLevelStartDataSend\":true}");
    eng::Runtime rt;
    rt.RegisterScene(1, "game", [&rt] { BuildGameScene(rt); });
    rt.LoadScene(1);
    rt.renderThisFrame = false;
    rt.Step(1.0 / 60);
    Daily* daily = rt.Find("Daily")->GetComponent<Daily>();
    daily->Clock = NowMs;
    double worstMaking = 0;
    int makingFrames = 0;
    while (!daily->Ready()) {
      const double t0 = NowMs();
      rt.Step(1.0 / 60);
      worstMaking = std::max(worstMaking, NowMs() - t0);
      ++makingFrames;
    }
    for (int i = 0; i < 360; ++i) rt.Step(1.0 / 60);  // the level's start is over
    const eng::Vec2 at = *eng::UI::ScreenCenterOf(*rt.Find("Daily"));
    rt.input().Push({eng::PointerEvent::Type::Down, at, 0, true});
    rt.Step(1.0 / 60);
    rt.input().Push({eng::PointerEvent::Type::Up, at, 0, true});
    const double t0 = NowMs();
    rt.Step(1.0 / 60);
    const double tap = NowMs() - t0;
    if (!daily->InPlay()) state.SkipWithError("the tap did not open the daily");
    // The stage is built again over the next frames, as on any level change.
    double after = 0;
    for (int i = 0; i < 60; ++i) {
      const double f0 = NowMs();
      rt.Step(1.0 / 60);
      after = std::max(after, NowMs() - f0);
    }
    state.counters["worst_frame_after_tap_ms"] = after;
    const double m0 = NowMs();
    benchmark::DoNotOptimize(DailyLevel::Make(date).tries);
    state.counters["tap_frame_ms"] = tap;
    state.counters["make_ms"] = NowMs() - m0;
    state.counters["making_frames"] = makingFrames;
    state.counters["worst_making_frame_ms"] = worstMaking;
  }
}
BENCHMARK(BM_DailyTapFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
