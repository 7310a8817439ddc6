#include "game/rules/LevelCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <exception>
#include <optional>
#include <utility>

#include "game/rules/BoardState.h"
#include "game/rules/Rules.h"
#include "game/level/RecordCheck.h"

namespace {

constexpr int32_t kInvisibleFrom = 8;  // the palette shows 8 and above fully transparent
constexpr int kDeadTilesAllowedUpTo = 10;  // early levels may keep a spare tile

}  // namespace

double LevelCheck::Difficulty(const Solver::Measures& m) {
  if (m.randomClearChance <= 0) return 0;
  // Bits of luck a random player needs, plus a little for every first move that loses.
  const double bits = -std::log2(m.randomClearChance);
  const double losing = m.firstMoves > 0 ? 1.0 - double(m.firstMovesClearable) / m.firstMoves : 0;
  return std::round((bits + 2.0 * losing) * 10.0) / 10.0;
}

namespace {

// The record as the game reads it, and the tutorial's own needs.
void RecordProblems(LevelCheck& c, const std::string& unplayable) {
  const LevelData& level = c.data;
  if (!unplayable.empty()) c.problems.push_back(unplayable);
  // The game plays an empty deck, but its clear check never runs.
  if (level.CardNum.empty()) c.problems.push_back("empty deck (the clear check never runs)");
  if (!c.tutorial) return;
  // The tutorial hand drags the last card onto tile (1, 0).
  if (level.Col < 2) c.problems.push_back("tutorial level with fewer than two columns");
  bool anyCard = !level.CardNum.empty();
  for (int y = 0; y < level.Row && y < LevelData::TableSide; ++y)
    for (int x = 0; x < level.Col && x < LevelData::TableSide; ++x) {
      const TileType t = level.TileTable[static_cast<size_t>(x)][static_cast<size_t>(y)];
      anyCard = anyCard || (t != TileType::NONE && t != TileType::BLANK);
    }
  if (!anyCard) c.problems.push_back("tutorial level with no card");
  if (level.Row >= 1 && level.Col >= 2 && level.TileTable[1][0] != TileType::NONE)
    c.problems.push_back("tutorial tile (1, 0) not free");
}

// Whether the level clears, and what its lines of play show. False when the solver
// cannot take the level at all.
bool SolveProblems(LevelCheck& c, const BoardState& start, const Solver::Options& options) {
  try {
    c.solve = Solver::Solve(start, options);
  } catch (const std::exception& e) {
    c.problems.push_back(e.what());
    return false;
  }
  c.solvable = c.solve.solvable;
  if (!c.solve.complete)
    c.problems.push_back(fmt::format("search stopped after {} states", c.solve.states));
  else if (!c.solvable)
    c.problems.push_back("cannot be cleared");
  if (c.solve.clearingMaxNumber >= kInvisibleFrom)
    c.problems.push_back(fmt::format("a clearing sequence shows {} (8 and above are invisible)",
                                     c.solve.clearingMaxNumber));
  if (c.solve.complete && c.solve.maxNumber >= kInvisibleFrom && c.solve.clearingMaxNumber < kInvisibleFrom)
    c.problems.push_back(fmt::format("a line of play shows {} (8 and above are invisible)", c.solve.maxNumber));
  return true;
}

// The measures of a level that clears, and the design rules they judge: the goal shown
// above the board must be the only way to clear, and the board's free tiles must matter
// (a level played inside a small pocket is hard only by its traps).
void MeasureProblems(LevelCheck& c, const BoardState& start, const Solver::Options& options) {
  c.measures = Solver::Measure(start, options);
  c.difficulty = LevelCheck::Difficulty(c.measures);
  c.human = HumanMeasure::Of(start, c.data.GoalNumber, c.measures, options.stateLimit);
  for (int y = 0; y < start.Row(); ++y)
    for (int x = 0; x < start.Col(); ++x) {
      const BoardCoordinate t{x, y};
      if (start.IsFree(t) &&
          std::find(c.measures.usedCells.begin(), c.measures.usedCells.end(), t) == c.measures.usedCells.end())
        c.deadTiles.push_back(t);
    }
  if (!c.measures.complete) c.notes.push_back("measures stopped at the state limit");
  for (int32_t f : c.measures.finalNumbers)
    if (f != c.data.GoalNumber)
      c.problems.push_back(fmt::format("clearing lines end on {}, not on the goal {}", f, c.data.GoalNumber));
  const int used = c.freeTiles - static_cast<int>(c.deadTiles.size());  // of the tiles free at the start
  if (2 * used < c.freeTiles)
    c.problems.push_back(fmt::format("every clearing line stays inside {} of {} free tiles", used, c.freeTiles));
  if (c.index > kDeadTilesAllowedUpTo)
    for (const BoardCoordinate& t : c.deadTiles)
      c.problems.push_back(fmt::format("no clearing line can use tile ({}, {})", t.x, t.y));
}

// Notes on a level that clears: its first line's end, and the tutorial's shown move.
void SolvedNotes(LevelCheck& c, const BoardState& start, const Solver::Options& options) {
  const LevelData& level = c.data;
  // Said already among the problems when the measures list that final number.
  const auto& finals = c.measures.finalNumbers;
  if (c.solve.finalNumber != level.GoalNumber &&
      std::find(finals.begin(), finals.end(), c.solve.finalNumber) == finals.end())
    c.notes.push_back(fmt::format("GoalNumber {} but the first clearing sequence ends on {}", level.GoalNumber,
                                  c.solve.finalNumber));
  if (c.tutorial && level.Col >= 2 && level.TileTable[1][0] == TileType::NONE) {
    BoardState shown = start;
    Rules::PlayHandCard(shown, shown.Hand.size() - 1, {1, 0});
    const std::optional<bool> clears = Solver::ClearsEndingOn(shown, 0, INT32_MAX, options);
    if (!clears)
      c.notes.push_back("the tutorial's move (last hand card onto (1, 0)) not settled before the state limit");
    else if (!*clears)
      c.notes.push_back("the tutorial's move (last hand card onto (1, 0)) cannot clear");
  }
}

}  // namespace

LevelCheck LevelCheck::Run(int index, const LevelData& level, size_t stateLimit, int tutorials) {
  LevelCheck c;
  c.index = index;
  c.tutorial = index <= tutorials;
  c.data = level;
  // The game refuses the same records with the same words.
  const std::string unplayable = RecordCheck::Problem(level);
  RecordProblems(c, unplayable);
  if (!unplayable.empty() || level.CardNum.empty()) return c;

  const BoardState start = BoardState::FromLevel(level);
  Solver::Options options;
  options.stateLimit = stateLimit;
  if (!SolveProblems(c, start, options)) return c;
  for (int y = 0; y < start.Row(); ++y)
    for (int x = 0; x < start.Col(); ++x) c.freeTiles += start.IsFree({x, y});
  if (!c.solvable && c.solve.complete) {
    c.closest = Solver::ClosestLine(start, options);
    c.problems.back() += fmt::format(" (closest line leaves {} cards{})", c.closest.cardsLeft,
                                     c.closest.complete ? "" : ", search stopped");
  }
  if (c.solvable) {
    MeasureProblems(c, start, options);
    SolvedNotes(c, start, options);
  }
  return c;
}
