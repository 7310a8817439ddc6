// Reading the configuration server's reply. A reply of 70,000 members fits under the
// web client's general 1 MiB limit; the checker now refuses anything past 8 KiB before
// reading it, and reads what it takes with plain json. The second case reads the large
// reply as the ordered kind, the way the checker once did, for the figure beside it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/Json.h"
#include "game/version/VersionChecker.h"

namespace {

std::string ManyMembers(int n) {
  std::string s = "{";
  for (int i = 0; i < n; ++i) s += "\"k" + std::to_string(i) + "\":0,";
  return s + R"("UpdateIOS":"1.0.0","UpdateAOS":"1.2.3"})";
}

void BM_VersionReplyPlain(benchmark::State& state) {
  const std::string reply = ManyMembers(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(VersionChecker::JsonToData(reply));
}
BENCHMARK(BM_VersionReplyPlain)->Arg(70000)->Unit(benchmark::kMillisecond);

void BM_VersionReplyOrdered(benchmark::State& state) {
  const std::string reply = ManyMembers(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(eng::Json::ParseObject(reply));
}
BENCHMARK(BM_VersionReplyOrdered)->Arg(70000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
