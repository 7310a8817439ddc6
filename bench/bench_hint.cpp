// The hint's answer time on every shipped level: NextClearingMove on each board a player
// can ask on that the benchmark can reach cheaply: the start, every board along the line
// the hint itself leads (after each of its moves), and every board after any one first
// move (each distinct number on each free cell), which holds the boards where a single
// move killed the level and the search must prove there is no clearing line left.
// Each position is timed alone; the counters give the slowest answer and where it was.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/HintTiming.h"
#include "game/rules/ClearingMove.h"

namespace {

// `answer` is the call timed: the hint's own, or a candidate to compare it with.
void TimeEveryPosition(benchmark::State& st, const HintAnswer& answer) {
  const std::vector<HintPosition> positions =
      HintPositions(ReadLevelTable(std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv"));
  HintTimes times;
  for (auto _ : st) {
    times = TimeHintPositions(positions, answer);
    benchmark::DoNotOptimize(times);
  }
  const HintFigures f = SummariseHintTimes(positions, times);
  st.counters["positions"] = double(f.positions);
  st.counters["no_clear"] = double(f.noClear);
  st.counters["median_ms"] = f.medianMs;
  st.counters["p99_ms"] = f.p99Ms;
  st.counters["max_ms"] = f.maxMs;
  st.counters["max_level"] = double(f.maxLevel);
  st.counters["max_ms_move"] = f.maxMsMove;
  st.counters["max_ms_no_clear"] = f.maxMsNoClear;
  st.counters["over_50ms"] = double(f.over50ms);
}
void BM_HintEveryShippedPosition(benchmark::State& st) {
  TimeEveryPosition(st, [](const BoardState& b) { return NextClearingMove(b); });
}
BENCHMARK(BM_HintEveryShippedPosition)->Unit(benchmark::kMillisecond)->Iterations(1);

// The solver's own yes-or-no search with merges first, on the same positions: the
// candidate the hint was measured against (it answers the same question).
void BM_HintByNextMoveEveryShippedPosition(benchmark::State& st) {
  TimeEveryPosition(st, [](const BoardState& b) { return Solver::NextMove(b); });
}
BENCHMARK(BM_HintByNextMoveEveryShippedPosition)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
