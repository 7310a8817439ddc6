// Level table parsing and solving.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/BoardState.h"
#include "game/rules/Solver.h"
#include "game/level/CSVReader.h"
#include "game/level/CSVtoData.h"
#include "game/level/TableSplit.h"
#include "tests/support/PatternSplit.h"

namespace {

// Times the parsing of a large level table and the solving of the shipped levels. The three text
// benchmarks share one generated table, built on first use and then kept, so their bytes per
// second compare directly: the full parse stands beside two loops that split the text without
// parsing it. The solver benchmarks instead read the level file from the source tree, load it
// before their timed loop, and make a single pass over it.
const std::string& GeneratedTable() {
  static const std::string text = [] {
    // The fixed seed, with plain remainders instead of a library distribution, gives the same
    // table on every run, so timings stay comparable.
    std::mt19937 rng(5);
    std::string t = "Tessora level design,Level,Row,Col,GoalNumber,Cards";
    for (int k = 1; k <= 10000; ++k) {
      // Level k starts with a "#k" row padded to six cells, then a row such as "level,3,5,5,7"
      // followed by eight card values from 1 to 5.
      t += "\n#" + std::to_string(k) + ",,,,,\nlevel," + std::to_string(k) + ",5,5,7";
      for (int c = 0; c < 8; ++c) t += "," + std::to_string(1 + rng() % 5);
      for (int y = 0; y < 5; ++y) {
        t += "\ny" + std::to_string(y);
        for (int x = 0; x < 5; ++x) {
          const unsigned r = rng() % 10;
          // Of the ten values of r, 0 and 1 leave the cell empty, 2 to 5 write 0, and 6 to 9 write
          // 1 to 4.
          t += r < 2 ? "," : "," + std::to_string(r < 6 ? 0 : r - 5);
        }
      }
    }
    return t;
  }();
  return text;
}

void BM_ParseLevelTable10k(benchmark::State& state) {
  const std::string& text = GeneratedTable();
  for (auto _ : state) {
    auto levels = CSVtoData::ParseLevelsInfo(text, "LevelDesign");
    benchmark::DoNotOptimize(levels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(static_cast<size_t>(state.iterations()) * text.size()));
}
BENCHMARK(BM_ParseLevelTable10k)->Unit(benchmark::kMillisecond);

// The floor: cut the same text at every '\n' and ',' with no quotes, CR or numbers.
void BM_PlainLineAndCommaSplit10k(benchmark::State& state) {
  const std::string& text = GeneratedTable();
  for (auto _ : state) {
    size_t cells = 0;
    std::string_view rest = text;
    std::vector<std::string_view> row;
    for (;;) {
      const size_t eol = rest.find('\n');
      // On the last line eol is npos, and substr clamps that to the end of the text.
      std::string_view line = rest.substr(0, eol);
      // Clearing keeps the capacity, so later rows reuse the storage instead of allocating.
      row.clear();
      for (size_t from = 0;;) {
        const size_t comma = line.find(',', from);
        // With no comma left the count is huge and substr clamps it, which yields the last cell.
        // "a,,b" gives "a", "" and "b"; an empty line still gives one empty cell.
        row.push_back(line.substr(from, comma - from));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
      }
      cells += row.size();
      // This test must come before the advance: npos + 1 wraps to 0, so the last line would be
      // split again without end.
      if (eol == std::string_view::npos) break;
      rest.remove_prefix(eol + 1);
    }
    benchmark::DoNotOptimize(cells);
  }
  state.SetBytesProcessed(static_cast<int64_t>(static_cast<size_t>(state.iterations()) * text.size()));
}
BENCHMARK(BM_PlainLineAndCommaSplit10k)->Unit(benchmark::kMillisecond);

// The reference split through the PCRE2 patterns, lines and cells, without parsing.
void BM_PatternSplit10k(benchmark::State& state) {
  const std::string& text = GeneratedTable();
  for (auto _ : state) {
    size_t cells = 0;
    for (std::string_view line : PatternSplit(text, CSVReader::LINE_SPLIT_RE))
      cells += PatternSplit(line, CSVReader::SPLIT_RE).size();
    benchmark::DoNotOptimize(cells);
  }
  state.SetBytesProcessed(static_cast<int64_t>(static_cast<size_t>(state.iterations()) * text.size()));
}
BENCHMARK(BM_PatternSplit10k)->Unit(benchmark::kMillisecond);

void BM_SolveShippedLevels(benchmark::State& state) {
  std::ifstream in(std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const auto levels = CSVtoData::ParseLevelsInfo(ss.str(), "LevelDesign");
  size_t states = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the states of one pass however many iterations
    // run.
    states = 0;
    for (const auto& level : levels) {
      const Solver::Result r = Solver::Solve(BoardState::FromLevel(level));
      states += r.states;
      benchmark::DoNotOptimize(r.solutions);
    }
  }
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["states"] = static_cast<double>(states);
}
BENCHMARK(BM_SolveShippedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

std::vector<LevelData> ShippedLevels() {
  std::ifstream in(std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return CSVtoData::ParseLevelsInfo(ss.str(), "LevelDesign");
}

// The level tool's measures of every shipped level.
void BM_MeasureShippedLevels(benchmark::State& state) {
  // Loaded outside the loop, so reading and parsing the file stay out of the measured time.
  const auto levels = ShippedLevels();
  for (auto _ : state)
    for (const auto& level : levels) benchmark::DoNotOptimize(Solver::Measure(BoardState::FromLevel(level), {}));
}
BENCHMARK(BM_MeasureShippedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

// A hint from the start of every shipped level; "slowest" is the worst level's time.
void BM_NextMoveShippedLevels(benchmark::State& state) {
  const auto levels = ShippedLevels();
  double slowest = 0;
  for (auto _ : state)
    for (const auto& level : levels) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(Solver::NextMove(BoardState::FromLevel(level)));
      // The interval covers building the board as well as finding the move, and the maximum runs
      // over all levels and iterations.
      slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_NextMoveShippedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
