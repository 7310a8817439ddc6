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

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/GameBenchScene.h"
#include "engine/render/SdlRenderer.h"

namespace {

// Both kinds of frame through one out-of-line call, so a profiler can cut exactly there.
[[gnu::noinline]] void CountedFrame(GameBenchScene* scene, BareFrame* bare, bool render) {
  if (bare)
    bare->Draw();
  else
    scene->Frame(render);
  benchmark::ClobberMemory();
}

void GameFrame(benchmark::State& st, bool render) {
  GameBenchScene scene;
  for (auto _ : st) CountedFrame(&scene, nullptr, render);
  if (const char* dir = std::getenv("TESSORA_BENCH_SHOTS"); dir && render)
    scene.renderer().SaveScreenshot(std::string(dir) + "/game_frame.png");
  const auto& s = scene.renderer().stats();
  if (render) {
    st.counters["sprites"] = s.sprites;
    st.counters["texts"] = s.texts;
    st.counters["ui"] = s.uiGraphics;
  }
}

void BareSdlFrame(benchmark::State& st, bool roundedAsTextures) {
  GameBenchScene scene;
  BareFrame bare(scene, roundedAsTextures);
  for (auto _ : st) CountedFrame(nullptr, &bare, false);
  if (const char* dir = std::getenv("TESSORA_BENCH_SHOTS"))
    bare.Save(std::string(dir) + (roundedAsTextures ? "/bare_frame_rounded.png" : "/bare_frame.png"));
  st.counters["rects"] = bare.rects();
  st.counters["labels"] = bare.labels();
}

void BM_GameFrameLogic(benchmark::State& st) { GameFrame(st, false); }
void BM_GameFrameRendered(benchmark::State& st) { GameFrame(st, true); }
void BM_BareSdlFrame(benchmark::State& st) { BareSdlFrame(st, false); }
void BM_BareSdlFrameRoundedTextures(benchmark::State& st) { BareSdlFrame(st, true); }

BENCHMARK(BM_GameFrameLogic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameRendered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSdlFrameRoundedTextures)->Unit(benchmark::kMicrosecond);

const bool registeredCounted = [] {
  const char* n = std::getenv("TESSORA_COUNT_FRAMES");
  if (!n || std::atoi(n) <= 0) return false;
  const auto frames = static_cast<benchmark::IterationCount>(std::atoi(n));
  benchmark::RegisterBenchmark("Counted/GameFrameLogic", BM_GameFrameLogic)->Iterations(frames);
  benchmark::RegisterBenchmark("Counted/GameFrameRendered", BM_GameFrameRendered)->Iterations(frames);
  benchmark::RegisterBenchmark("Counted/BareSdlFrame", BM_BareSdlFrame)->Iterations(frames);
  benchmark::RegisterBenchmark("Counted/BareSdlFrameRoundedTextures", BM_BareSdlFrameRoundedTextures)
      ->Iterations(frames);
  return true;
}();

}  // namespace
