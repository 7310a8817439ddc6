#include "Generate.h"

#include <fmt/format.h>

#include <random>

#include "LevelCheck.h"
#include "game/rules/BoardState.h"
#include "game/rules/Solver.h"

namespace {

// std::mt19937_64 is the same everywhere; the standard distributions are not, so draws
// are taken by remainder.
class Draw {
 public:
  explicit Draw(uint64_t seed) : rng_(seed) {}
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

 private:
  std::mt19937_64 rng_;
};

LevelData Candidate(Draw& draw, const GenerateRequest& r, int number) {
  LevelData l;
  l.Level = number;
  l.Row = r.rows;
  l.Col = r.cols;
  for (auto& column : l.TileTable) column.fill(TileType::NONE);
  const int cells = r.cols * r.rows;
  const int holes = draw.Below(cells / 3 + 1);
  const int base = draw.Below(4);
  for (int i = 0; i < holes + base; ++i) {
    const int at = draw.Below(cells);
    TileType& t = l.TileTable[static_cast<size_t>(at % r.cols)][static_cast<size_t>(at / r.cols)];
    t = i < holes ? TileType::BLANK : static_cast<TileType>(1 + draw.Below(4));
  }
  // Small numbers mostly: they merge with each other, and lines stay below 8.
  static constexpr int32_t kNumbers[] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 5};
  for (int i = 0; i < r.hand; ++i) l.CardNum.push_back(kNumbers[draw.Below(static_cast<int>(std::size(kNumbers)))]);
  return l;
}

}  // namespace

GenerateResult GenerateLevels(const GenerateRequest& r) {
  GenerateResult out;
  Draw draw(r.seed);
  Solver::Options quick;
  quick.stateLimit = r.stateLimit;
  quick.solutionCap = 1;
  while (static_cast<int>(out.levels.size()) < r.count && out.tries < r.maxTries) {
    ++out.tries;
    const int index = static_cast<int>(out.levels.size()) + 1;
    LevelData l = Candidate(draw, r, index);
    const BoardState start = BoardState::FromLevel(l);
    // Cheap questions first: most candidates cannot be cleared at all.
    if (!Solver::NextMove(start, quick)) continue;
    const Solver::Measures m = Solver::Measure(start, quick);
    if (!m.complete || m.finalNumbers.size() != 1) continue;
    l.GoalNumber = m.finalNumbers[0];
    const LevelCheck c = LevelCheck::Run(index, l, r.stateLimit);
    if (!c.problems.empty() || !c.notes.empty() || !c.deadTiles.empty()) continue;
    if (c.difficulty < r.minDifficulty || c.difficulty > r.maxDifficulty) continue;
    out.levels.push_back(std::move(l));
  }
  return out;
}

std::string WriteLevelTable(const std::vector<LevelData>& levels) {
  std::string t = "Tessora level design,Level,Row,Col,GoalNumber,Cards";
  for (const LevelData& l : levels) {
    t += fmt::format("\n#{},,,,,\nlevel,{},{},{},{}", l.Level, l.Level, l.Row, l.Col, l.GoalNumber);
    for (int32_t c : l.CardNum) t += fmt::format(",{}", c);
    for (int y = 0; y < LevelData::TableSide; ++y) {
      t += fmt::format("\ny{}", y);
      for (int x = 0; x < LevelData::TableSide; ++x) {
        const TileType k = l.TileTable[static_cast<size_t>(x)][static_cast<size_t>(y)];
        const bool inside = x < l.Col && y < l.Row;
        t += !inside || k == TileType::BLANK ? "," : fmt::format(",{}", static_cast<int>(k));
      }
    }
  }
  return t;
}
