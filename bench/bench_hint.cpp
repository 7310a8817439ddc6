// The hint's answer time on every shipped level: NextClearingMove on each board a player
// can ask on that the benchmark can reach cheaply: the start, every board along the line
// the hint itself leads (after each of its moves), and every board after any one first
// move (each distinct number on each free cell), which holds the boards where a single
// move killed the level and the search must prove there is no clearing line left.
// Each position is timed alone; the counters give the slowest answer and where it was.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/ClearingMove.h"
#include "game/board/Rules.h"
#include "game/level/CSVtoData.h"

namespace {

struct Position {
  int level;
  BoardState board;
};

std::vector<Position> HintPositions() {
  std::ifstream in(std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const auto levels = CSVtoData::ParseLevelsInfo(ss.str(), "LevelDesign");
  std::vector<Position> out;
  for (size_t i = 0; i < levels.size(); ++i) {
    const int level = int(i) + 1;
    const BoardState start = BoardState::FromLevel(levels[i]);
    out.push_back({level, start});
    // Along the hinted line.
    BoardState b = start;
    while (!Rules::IsCleared(b) && !b.Hand.empty()) {
      const auto m = NextClearingMove(b);
      if (!m) break;
      Rules::PlayHandCard(b, m->handIndex, m->cell);
      if (!Rules::IsCleared(b)) out.push_back({level, b});
    }
    // After any one first move.
    std::set<int32_t> numbers;
    for (size_t h = 0; h < start.Hand.size(); ++h) {
      if (!numbers.insert(start.Hand[h]).second) continue;
      for (int y = 0; y < start.Row(); ++y)
        for (int x = 0; x < start.Col(); ++x) {
          if (!start.IsFree({x, y})) continue;
          BoardState after = start;
          Rules::PlayHandCard(after, h, {x, y});
          if (!Rules::IsCleared(after)) out.push_back({level, after});
        }
    }
  }
  return out;
}

void BM_HintEveryShippedPosition(benchmark::State& st) {
  const std::vector<Position> positions = HintPositions();
  std::vector<double> ms(positions.size());
  size_t none = 0;
  std::vector<bool> found(positions.size());
  for (auto _ : st) {
    none = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      const auto m = NextClearingMove(positions[i].board);
      ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      benchmark::DoNotOptimize(m);
      found[i] = m.has_value();
      if (!m) ++none;
    }
  }
  const size_t worst = size_t(std::max_element(ms.begin(), ms.end()) - ms.begin());
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  st.counters["positions"] = double(positions.size());
  st.counters["no_clear"] = double(none);
  st.counters["median_ms"] = sorted[sorted.size() / 2];
  st.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
  st.counters["max_ms"] = ms[worst];
  st.counters["max_level"] = double(positions[worst].level);
  double withMove = 0, withoutMove = 0;
  for (size_t i = 0; i < ms.size(); ++i) (found[i] ? withMove : withoutMove) = std::max(found[i] ? withMove : withoutMove, ms[i]);
  st.counters["max_ms_move"] = withMove;
  st.counters["max_ms_no_clear"] = withoutMove;
  st.counters["over_50ms"] = double(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 50; }));
}
BENCHMARK(BM_HintEveryShippedPosition)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
