/*
 * Judges one record: it tests the shape of the table entry first, then runs the solver and turns
 * what it finds into problems and notes. Problems pile up so that one run can report several, but
 * a board or hand that cannot be searched ends the run before the solver starts.
 */
#include "LevelCheck.h"

#include <fmt/format.h>

#include <exception>

#include "game/board/BoardState.h"
#include "game/board/Rules.h"

namespace {

constexpr int32_t kInvisibleFrom = 8;  // the palette shows 8 and above fully transparent
constexpr int kTutorialLevels = 2;

bool InRange(int32_t v) { return v >= 1 && v <= BoardState::MaxSide; }

}  // namespace

LevelCheck LevelCheck::Run(int index, const LevelData& level, size_t stateLimit) {
  LevelCheck c;
  c.index = index;
  c.data = level;
  const bool rowOk = InRange(level.Row), colOk = InRange(level.Col);
  if (!rowOk) c.problems.push_back(fmt::format("Row {} outside 1..5", level.Row));
  if (!colOk) c.problems.push_back(fmt::format("Col {} outside 1..5", level.Col));
  if (level.CardNum.empty()) c.problems.push_back("empty deck (the clear check never runs)");

  if (index <= kTutorialLevels) {
    // The tutorial hand drags the last card onto tile (1, 0).
    if (level.Col < 2) c.problems.push_back("tutorial level with fewer than two columns");
    bool anyCard = !level.CardNum.empty();
    // Row and Col may already have failed the range test here, so the loops also stop at the
    // array's edge.
    for (int y = 0; y < level.Row && y < LevelData::TableSide; ++y)
      for (int x = 0; x < level.Col && x < LevelData::TableSide; ++x) {
        const TileType t = level.TileTable[x][y];
        anyCard = anyCard || (t != TileType::NONE && t != TileType::BLANK);
      }
    if (!anyCard) c.problems.push_back("tutorial level with no card");
    if (level.Row >= 1 && level.Col >= 2 && level.TileTable[1][0] != TileType::NONE)
      c.problems.push_back("tutorial tile (1, 0) not free");
  }

  // The search needs sides in range and a hand; the solver's fields keep their defaults on this
  // return.
  if (!rowOk || !colOk || level.CardNum.empty()) return c;

  const BoardState start = BoardState::FromLevel(level);
  try {
    Solver::Options options;
    options.stateLimit = stateLimit;
    c.solve = Solver::Solve(start, options);
  } catch (const std::exception& e) {
    c.problems.push_back(e.what());
    return c;
  }
  c.solvable = c.solve.solvable;
  // A stopped search proves nothing about clearing, so the two messages exclude each other.
  if (!c.solve.complete)
    c.problems.push_back(fmt::format("search stopped after {} states", c.solve.states));
  else if (!c.solvable)
    c.problems.push_back("cannot be cleared");
  if (c.solve.clearingMaxNumber >= kInvisibleFrom)
    c.problems.push_back(fmt::format("a clearing sequence shows {} (8 and above are invisible)",
                                     c.solve.clearingMaxNumber));

  if (c.solvable && c.solve.finalNumber != level.GoalNumber)
    c.notes.push_back(fmt::format("GoalNumber {} but the first clearing sequence ends on {}", level.GoalNumber,
                                  c.solve.finalNumber));
  if (c.solvable && index <= kTutorialLevels && level.Col >= 2 && level.TileTable[1][0] == TileType::NONE) {
    // Played on a copy. The hand is not empty here, so size() - 1 is a valid index; the search
    // that follows runs with the solver's default options, not with stateLimit.
    BoardState shown = start;
    Rules::PlayHandCard(shown, shown.Hand.size() - 1, {1, 0});
    const bool clears = Solver::Solve(shown).solvable;
    if (!clears) c.notes.push_back("the tutorial's move (last hand card onto (1, 0)) cannot clear");
  }
  return c;
}
