// The hint's answer time on every shipped level: NextClearingMove on each board a player
// can ask on that the benchmark can reach cheaply: the start, every board along the line
// the hint itself leads (after each of its moves), and every board after any one first
// move (each distinct number on each free cell), which holds the boards where a single
// move killed the level and the search must prove there is no clearing line left.
// Each position is timed alone; the counters give the slowest answer and where it was.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/HintTiming.h"
#include "game/panels/Hint.h"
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

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The Hint control's own way: a slice of at most Hint::SliceMs a frame (Hint::Slice, the
// steady clock, as in a window). How many frames each shipped position takes before the
// answer shows (1: the tap's own frame), split into the levels' starts and the rest.
void BM_HintFramesEveryShippedPosition(benchmark::State& st) {
  const std::vector<HintPosition> positions =
      HintPositions(ReadLevelTable(std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv"));
  size_t maxFrames = 0, overOne = 0, maxStates = 0, starts = 0, startsOverOne = 0;
  for (auto _ : st) {
    maxFrames = overOne = maxStates = starts = startsOverOne = 0;
    int lastLevel = 0;
    for (const HintPosition& p : positions) {
      const bool start = p.level != lastLevel;  // each level's positions begin with its start
      lastLevel = p.level;
      ClearingMoveSearch search(p.board, Hint::StateLimit);
      size_t frames = 1;
      while (Hint::Slice(search, NowMs) == ClearingMoveSearch::Status::Searching) ++frames;
      maxFrames = std::max(maxFrames, frames);
      maxStates = std::max(maxStates, search.States());
      overOne += frames > 1;
      starts += start;
      startsOverOne += start && frames > 1;
    }
  }
  st.counters["positions"] = double(positions.size());
  st.counters["max_frames"] = double(maxFrames);
  st.counters["over_one_frame"] = double(overOne);
  st.counters["max_states"] = double(maxStates);
  st.counters["level_starts"] = double(starts);
  st.counters["starts_over_one_frame"] = double(startsOverOne);
}
BENCHMARK(BM_HintFramesEveryShippedPosition)->Unit(benchmark::kMillisecond)->Iterations(1);

// A designer's board the shipped table does not have (5 x 5, eleven cards, two on the
// board) that runs the hint to its state limit, sliced as the control slices it: the
// slowest frame's share of the search (the last one with the search's memory let go, as
// the control does in that frame), the frames it thinks for, and the process's peak
// memory (run this benchmark alone for that figure: --benchmark_filter=HintHardBoard).
// `state.range(0)` is the frame rate: at 30 frames a second a slice comes half as often.
void BM_HintHardBoardSlices(benchmark::State& st) {
  BoardState board(5, 5);
  board.Hand = {3, 2, 4, 2, 2, 1, 4, 4, 2, 3, 1};
  board.SetCard({4, 1}, 2);
  board.SetCard({1, 4}, 1);
  const double frameMs = 1000.0 / double(st.range(0));
  double worstMs = 0, totalMs = 0, thinkingS = 0;
  size_t frames = 0, over = 0, states = 0;
  for (auto _ : st) {
    auto search = std::make_unique<ClearingMoveSearch>(board, Hint::StateLimit);
    worstMs = totalMs = 0;
    frames = over = 0;
    ClearingMoveSearch::Status status = ClearingMoveSearch::Status::Searching;
    while (status == ClearingMoveSearch::Status::Searching) {
      const double t0 = NowMs();
      status = Hint::Slice(*search, NowMs);
      ++frames;
      // The game's own clock: one frame a slot of the frame rate, as a window steps it.
      if (status == ClearingMoveSearch::Status::Searching && double(frames) * frameMs / 1000 >= Hint::ThinkSeconds) {
        search->GiveUp();
        status = search->status();
      }
      if (status != ClearingMoveSearch::Status::Searching) {
        states = search->States();
        search.reset();
      }
      const double ms = NowMs() - t0;
      worstMs = std::max(worstMs, ms);
      totalMs += ms;
      over += ms > Hint::SliceMs + 1;
    }
    thinkingS = double(frames) * frameMs / 1000;
    benchmark::DoNotOptimize(status);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  st.counters["frames"] = double(frames);
  st.counters["thinking_s"] = thinkingS;
  st.counters["states"] = double(states);
  st.counters["mean_frame_ms"] = totalMs / double(frames);
  st.counters["worst_frame_ms"] = worstMs;
  st.counters["frames_over_slice_plus_1ms"] = double(over);
  st.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_HintHardBoardSlices)->Arg(60)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
