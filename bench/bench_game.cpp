// Frame cost of the game scene (5 × 5 board, 8 hand cards, one card held) without and
// with rendering at 1080 × 1920 on the software renderer, beside the bare SDL frame
// drawing the same rectangles and labels.
//
// With TESSORA_COUNT_FRAMES=N in the environment, "Counted/..." cases of exactly N
// frames are registered too, each frame in CountedFrame(), so callgrind can count
// instructions per frame: --collect-atstart=no --toggle-collect='*CountedFrame*'.
// With TESSORA_BENCH_SHOTS=DIR each frame case writes its last frame there as PNG, to
// see that the bare frame draws what the game frame draws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/GameBenchScene.h"
#include "engine/render/SdlRenderer.h"
#include "game/rules/BoardState.h"
#include "game/rules/Solver.h"
#include "game/level/CSVtoData.h"

namespace {

enum class Draw { None, Whole, Changed };

// Both kinds of frame through one out-of-line call, so a profiler can cut exactly there.
// A whole frame forgets the kept one first, as the bare frame draws everything.
[[gnu::noinline]] void CountedFrame(GameBenchScene* scene, BareFrame* bare, Draw draw) {
  if (bare) {
    bare->Draw();
  } else {
    if (draw == Draw::Whole) scene->renderer().Invalidate();
    scene->Frame(draw != Draw::None);
  }
  benchmark::ClobberMemory();
}

void GameFrame(benchmark::State& st, Draw draw) {
  GameBenchScene scene;
  for (auto _ : st) CountedFrame(&scene, nullptr, draw);
  const bool render = draw != Draw::None;
  if (const char* dir = std::getenv("TESSORA_BENCH_SHOTS"); dir && render)
    scene.renderer().SaveScreenshot(std::string(dir) + (draw == Draw::Whole ? "/game_frame.png" : "/game_frame_changed.png"));
  const auto& s = scene.renderer().stats();
  if (render) {
    st.counters["sprites"] = s.sprites;
    st.counters["texts"] = s.texts;
    st.counters["ui"] = s.uiGraphics;
    st.counters["pixels"] = double(s.pixelsDrawn);
  }
}

void BareSdlFrame(benchmark::State& st, bool roundedAsTextures) {
  GameBenchScene scene;
  BareFrame bare(scene, roundedAsTextures);
  for (auto _ : st) CountedFrame(nullptr, &bare, Draw::None);
  if (const char* dir = std::getenv("TESSORA_BENCH_SHOTS"))
    bare.Save(std::string(dir) + (roundedAsTextures ? "/bare_frame_rounded.png" : "/bare_frame.png"));
  st.counters["rects"] = bare.rects();
  st.counters["labels"] = bare.labels();
}

void BM_GameFrameLogic(benchmark::State& st) { GameFrame(st, Draw::None); }
void BM_GameFrameRendered(benchmark::State& st) { GameFrame(st, Draw::Whole); }
// The same frame as the game draws it: the changed rectangles over the kept frame.
void BM_GameFrameChangedRects(benchmark::State& st) { GameFrame(st, Draw::Changed); }
void BM_GameBareFrameRects(benchmark::State& st) { BareSdlFrame(st, false); }
void BM_GameBareFrameRounded(benchmark::State& st) { BareSdlFrame(st, true); }

BENCHMARK(BM_GameFrameLogic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameRendered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameChangedRects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameBareFrameRects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameBareFrameRounded)->Unit(benchmark::kMicrosecond);

// The searches an `--autoplay 100` run makes, one per level of the shipped table from
// the first, as it makes them: run alone in a process, its peak memory is the solver's
// share of the autoplay run's.
void BM_SolveFirst100ShippedLevels(benchmark::State& st) {
  std::ifstream in(std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const auto levels = CSVtoData::ParseLevelsInfo(ss.str(), "LevelDesign");
  const size_t n = std::min<size_t>(100, levels.size());
  size_t states = 0, most = 0;
  for (auto _ : st) {
    states = most = 0;
    for (size_t i = 0; i < n; ++i) {
      const Solver::Result r = Solver::Solve(BoardState::FromLevel(levels[i]));
      states += r.states;
      most = std::max(most, r.states);
    }
  }
  st.counters["levels"] = double(n);
  st.counters["states"] = double(states);
  st.counters["most_states"] = double(most);
}
BENCHMARK(BM_SolveFirst100ShippedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

const bool registeredCounted = [] {
  const char* n = std::getenv("TESSORA_COUNT_FRAMES");
  if (!n || std::atoi(n) <= 0) return false;
  const auto frames = static_cast<benchmark::IterationCount>(std::atoi(n));
  benchmark::RegisterBenchmark("Counted/GameFrameLogic", BM_GameFrameLogic)->Iterations(frames);
  benchmark::RegisterBenchmark("Counted/GameFrameRendered", BM_GameFrameRendered)->Iterations(frames);
  benchmark::RegisterBenchmark("Counted/GameFrameChangedRects", BM_GameFrameChangedRects)->Iterations(frames);
  benchmark::RegisterBenchmark("Counted/GameBareFrameRects", BM_GameBareFrameRects)->Iterations(frames);
  benchmark::RegisterBenchmark("Counted/GameBareFrameRounded", BM_GameBareFrameRounded)
      ->Iterations(frames);
  return true;
}();

}  // namespace
