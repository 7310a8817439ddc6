/*
 * Draws random boards and hands from a seeded generator and keeps those that the solver and the
 * level check accept. A candidate passes a symmetry key that drops repeats of kept levels, then
 * quick searches, then the full check and the difficulty band. Its goal is not drawn: it is the
 * number its clearing line ends on. Kept levels can then be written out as table text.
 */
#include "Generate.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>

#include "LevelCheck.h"
#include "LevelKey.h"
#include "game/rules/BoardState.h"
#include "game/rules/Solver.h"

namespace {

// std::mt19937_64 is the same everywhere; the standard distributions are not, so draws
// are taken by remainder.
class Draw {
 public:
  explicit Draw(uint64_t seed) : rng_(seed) {}
  // n must be above 0. The result runs from 0 to n - 1.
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
  // On a 5x5 board 25 / 3 + 1 is 9, so 0 to 8 holes; the + 1 keeps the argument above 0 on a board
  // of one or two cells.
  const int holes = draw.Below(cells / 3 + 1);
  const int base = draw.Below(4);
  for (int i = 0; i < holes + base; ++i) {
    // A cell can be drawn twice and the later draw wins, so the counts are upper limits. On five
    // columns, 13 is column 3, row 2.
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
  quick.lineOnly = true;
  std::set<std::string> seen;
  const int giveUp = std::max(kOutOfReachTries, r.maxTries / 20);
  while (static_cast<int>(out.levels.size()) < r.count && out.tries < r.maxTries) {
    ++out.tries;
    if (r.progress && out.tries % 1000 == 0) r.progress(out);
    // The try that trips this is counted but not drawn.
    if (out.levels.empty() && out.tries > giveUp) {
      out.outOfReach = true;
      break;
    }
    const int index = static_cast<int>(out.levels.size()) + 1;
    LevelData l = Candidate(draw, r, index);
    if (seen.count(SymmetryKey(l))) continue;
    const BoardState start = BoardState::FromLevel(l);
    // Cheap questions first: most candidates cannot be cleared at all, and of the rest
    // most clear on more than one number.
    const Solver::Result line = Solver::Solve(start, quick);
    if (!line.solvable || !line.complete) continue;
    const int32_t goal = line.finalNumber;
    // Only a result equal to false passes: with goal 5 the two calls ask about endings 0 to 4 and
    // 6 upward.
    if (Solver::ClearsEndingOn(start, 0, goal - 1, quick) != false) continue;
    if (Solver::ClearsEndingOn(start, goal + 1, INT32_MAX, quick) != false) continue;
    // Set before the check, which compares GoalNumber with the solver's ending.
    l.GoalNumber = goal;
    const LevelCheck c = LevelCheck::Run(index, l, r.stateLimit);
    if (!c.problems.empty() || !c.notes.empty() || !c.deadTiles.empty()) continue;
    if (c.difficulty < r.minDifficulty || c.difficulty > r.maxDifficulty) continue;
    seen.insert(SymmetryKey(l));
    out.levels.push_back(std::move(l));
    if (r.progress) r.progress(out);
  }
  return out;
}

// Each line after the title starts with its newline, so the text ends without one. Holes and cells
// outside the board are both empty fields.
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
