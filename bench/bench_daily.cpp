// The daily puzzle's cost in play: the whole game on one date's clock, headless, its frames
// stepped (not drawn). The slowest frame of the level's start (the one that reads the
// table of days among them), then the frame of the tap on Daily that opens it, and the
// slowest of the second after it (the stage built anew).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/ui/UI.h"
#include "game/panels/Daily.h"
#include "game/scenes/GameScene.h"
#include "tests/engine/platform/TempDir.h"

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// `state.range(0)`: days after 2027-08-14, a date whose search took 0.38 s when the game
// made its daily at the tap.
void BM_DailyTapFrame(benchmark::State& state) {
  const int64_t day = 21044 + state.range(0);  // 2027-08-14
  for (auto _ : state) {
    eng::Platform platform;
    TempDir data;
    eng::Log::Quiet(true);
    eng::Files::SetPersistentDataPath(data.Path());
    eng::Resources::SetRoot(std::string(TESSORA_SOURCE_DIR) + "/resources");
    const date::sys_days d{date::days{day}};
    eng::Clock::SetFixedStart(date::format("%F", d) + " 10:00:00");
    eng::Files::WriteText(data / "privateData", "{\"CurrentLevel\":12,\"CurrentLevelStartDataSend\":true}");
    eng::Runtime rt;
    rt.RegisterScene(1, "game", [&rt] { BuildGameScene(rt); });
    rt.LoadScene(1);
    rt.renderThisFrame = false;
    double start = 0;
    for (int i = 0; i < 360; ++i) {
      const double t0 = NowMs();
      rt.Step(1.0 / 60);
      start = std::max(start, NowMs() - t0);
    }
    Daily* daily = rt.Find("Daily")->GetComponent<Daily>();
    const eng::Vec2 at = *eng::UI::ScreenCenterOf(*rt.Find("Daily"));
    rt.input().Push({eng::PointerEvent::Type::Down, at, 0, true});
    rt.Step(1.0 / 60);
    rt.input().Push({eng::PointerEvent::Type::Up, at, 0, true});
    const double t0 = NowMs();
    rt.Step(1.0 / 60);
    const double tap = NowMs() - t0;
    if (!daily->InPlay()) state.SkipWithError("the tap did not open the daily");
    double after = 0;
    for (int i = 0; i < 60; ++i) {
      const double f0 = NowMs();
      rt.Step(1.0 / 60);
      after = std::max(after, NowMs() - f0);
    }
    state.counters["slowest_start_frame_ms"] = start;
    state.counters["tap_frame_ms"] = tap;
    state.counters["slowest_frame_after_tap_ms"] = after;
  }
}
BENCHMARK(BM_DailyTapFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
