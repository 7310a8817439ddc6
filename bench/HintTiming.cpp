/*
 * Turns the level table's text into a list of boards, times a given answer function on each one
 * and reduces the times to a few figures. The list from HintPositions goes to TimeHintPositions
 * and then, together with its result, to SummariseHintTimes. Boards, times and found flags are
 * matched by index alone, so both calls need the same list in the same order.
 */
#include "bench/HintTiming.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "game/rules/ClearingMove.h"
#include "game/rules/Rules.h"
#include "game/level/CSVtoData.h"

std::string ReadLevelTable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the level table " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<HintPosition> HintPositions(const std::string& csvText) {
  const auto levels = CSVtoData::ParseLevelsInfo(csvText, "LevelDesign");
  std::vector<HintPosition> out;
  for (size_t i = 0; i < levels.size(); ++i) {
    const int level = int(i) + 1;
    const BoardState start = BoardState::FromLevel(levels[i]);
    out.push_back({level, start});
    // Along the hinted line.
    BoardState b = start;
    // The start is already in the list, so only boards after a move are added here, and a cleared
    // one is left out.
    while (!Rules::IsCleared(b) && !b.Hand.empty()) {
      const auto m = NextClearingMove(b);
      if (!m) break;
      Rules::PlayHandCard(b, m->handIndex, m->cell);
      if (!Rules::IsCleared(b)) out.push_back({level, b});
    }
    // After any one first move.
    std::set<int32_t> numbers;
    for (size_t h = 0; h < start.Hand.size(); ++h) {
      // A repeated number is tried once: a hand of 3, 2, 3 plays indexes 0 and 1 and skips 2.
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

HintTimes TimeHintPositions(const std::vector<HintPosition>& positions, const HintAnswer& answer) {
  HintTimes t;
  t.ms.resize(positions.size());
  t.found.resize(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::optional<Solver::Move> m = answer(positions[i].board);
    t.ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    t.found[i] = m.has_value();
  }
  return t;
}

HintFigures SummariseHintTimes(const std::vector<HintPosition>& positions, const HintTimes& times) {
  HintFigures f;
  const auto& ms = times.ms;
  f.positions = positions.size();
  if (ms.empty()) return f;
  const size_t worst = size_t(std::max_element(ms.begin(), ms.end()) - ms.begin());
  // Sort a copy, because ms must stay in step with positions and found.
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  f.medianMs = sorted[sorted.size() / 2];
  // Multiplying first keeps the integer division useful: 200 times give index 198, and the index
  // stays below the size.
  f.p99Ms = sorted[sorted.size() * 99 / 100];
  f.maxMs = ms[worst];
  f.maxLevel = positions[worst].level;
  for (size_t i = 0; i < ms.size(); ++i) {
    if (times.found[i])
      f.maxMsMove = std::max(f.maxMsMove, ms[i]);
    else {
      ++f.noClear;
      f.maxMsNoClear = std::max(f.maxMsNoClear, ms[i]);
    }
    if (ms[i] > 50) ++f.over50ms;
  }
  return f;
}
