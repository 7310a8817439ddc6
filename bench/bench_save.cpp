// The save file's load over files of many keys: the game's own load (plain nlohmann::json,
// members in a sorted map) beside the same text parsed as ordered_json, whose linear
// member lookup makes a parse quadratic in keys. Past the file limit the load refuses the
// file without parsing it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "game/player/DataManager.h"

namespace {

// `keys` short keys, then the record's own: about 12 bytes a key.
std::string ManyKeys(int keys) {
  std::string text = "{";
  for (int i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\":0,";
  return text + "\"CurrentLevel\":9}";
}

void BM_LoadSaveOfManyKeys(benchmark::State& state) {
  eng::Platform platform;
  eng::Log::Quiet(true);
  std::string dir = (std::filesystem::temp_directory_path() / "tessora-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) state.SkipWithError("no temporary folder");
  eng::Files::SetPersistentDataPath(dir);
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  const std::string text = ManyKeys(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    eng::Files::WriteText(DataManager::GetPath(), text);
    state.ResumeTiming();
    benchmark::DoNotOptimize(DataManager::LoadDataNonSecret());
    state.PauseTiming();
    eng::Files::Remove(DataManager::GetPath() + ".corrupt");
    eng::Log::Take();
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(text.size());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void BM_ParseOrderedJsonOfManyKeys(benchmark::State& state) {
  const std::string text = ManyKeys(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
  state.counters["bytes"] = double(text.size());
}

}  // namespace

// 5,000 keys is the most that fits the 64 KiB limit; 100,000 is refused by size.
BENCHMARK(BM_LoadSaveOfManyKeys)->Arg(1000)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOrderedJsonOfManyKeys)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
