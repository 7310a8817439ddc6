/*
 * Turns a finished level check into one JSON object. The keys common to all levels come first; a
 * solvable level adds its measures and a replayed plan, while one not found solvable may add the
 * closest line instead. The ordered type keeps keys in the order they are assigned here, so moving
 * a line changes the order of the output.
 */
#include "LevelJson.h"

#include "game/rules/BoardState.h"
#include "game/rules/Rules.h"

nlohmann::ordered_json LevelJson(const LevelCheck& c) {
  nlohmann::ordered_json l;
  l["index"] = c.index;
  l["level"] = c.data.Level;
  l["rows"] = c.data.Row;
  l["cols"] = c.data.Col;
  l["hand"] = c.data.CardNum;
  l["solvable"] = c.solvable;
  l["solutions"] = c.solve.solutions;
  l["maxNumber"] = c.solve.maxNumber;
  l["problems"] = c.problems;
  l["goalNumber"] = c.data.GoalNumber;
  l["finalNumber"] = c.solve.finalNumber;
  l["longestChain"] = c.solve.longestChain;
  l["states"] = c.solve.states;
  l["notes"] = c.notes;
  l["freeTiles"] = c.freeTiles;
  // A reader must expect the keys of this block to be absent when solvable is false.
  if (c.solvable) {
    const Solver::Measures& m = c.measures;
    l["finalNumbers"] = m.finalNumbers;
    nlohmann::ordered_json used = nlohmann::ordered_json::array(), dead = nlohmann::ordered_json::array();
    // Tiles free at the start only: a tile a merge empties is the board card's, not a free tile.
    for (BoardCoordinate t : m.usedCells)
      if (c.data.TileTable[static_cast<size_t>(t.x)][static_cast<size_t>(t.y)] == TileType::NONE)
        used.push_back({t.x, t.y});
    for (BoardCoordinate t : c.deadTiles) dead.push_back({t.x, t.y});
    l["usedTiles"] = used;
    l["deadTiles"] = dead;
    l["firstMoves"] = m.firstMoves;
    l["firstMovesClearable"] = m.firstMovesClearable;
    // With 3 of 12 first moves clearable the share is 0.25; without first moves it is 0 and the
    // division is skipped.
    l["firstMoveShare"] = m.firstMoves > 0 ? double(m.firstMovesClearable) / m.firstMoves : 0.0;
    l["randomClearChance"] = m.randomClearChance;
    l["clearingLongestChain"] = m.longestChain;
    l["clearingMaxNumber"] = c.solve.clearingMaxNumber;
    l["difficulty"] = c.difficulty;
    l["measuresComplete"] = m.complete;
    l["lookAhead"] = c.human.lookAhead;
    l["losingFirstMoves"] = c.human.losingFirstMoves;
    l["trapDepth"] = c.human.trapDepth;
    l["boardParts"] = c.human.boardParts;
    l["boardNeeded"] = c.human.boardNeeded;
    l["boardCards"] = c.human.boardCards;
    l["boardCardsNeeded"] = c.human.cardsNeeded;
    l["doubleMerges"] = c.human.doubleMerges;
    l["doubleMergeAt"] = c.human.doubleMergeAt;
    l["planBits"] = c.human.planBits;
    l["commitDepth"] = c.human.commitDepth;
    // The easiest line to find, and the merges each of its placements makes: the rhythm
    // of a plan, which tells one trick from another.
    nlohmann::ordered_json plan = nlohmann::ordered_json::array();
    BoardState b = BoardState::FromLevel(c.data);
    for (const Solver::Move& mv : m.planLine) {
      // Each handIndex counts in the hand as the earlier moves left it, so the moves have to be
      // played in order on the one board.
      const Rules::Placement p = Rules::PlayHandCard(b, mv.handIndex, mv.cell);
      plan.push_back({{"number", mv.number}, {"cell", {mv.cell.x, mv.cell.y}}, {"merges", p.steps.size()}});
    }
    l["planLine"] = plan;
    l["humanMeasure"] = c.human.measure;
  } else if (!c.closest.line.empty() || c.closest.cardsLeft > 0) {
    nlohmann::ordered_json line = nlohmann::ordered_json::array();
    // Not replayed on a board, so these entries carry no merges count.
    for (const Solver::Move& mv : c.closest.line) line.push_back({{"number", mv.number}, {"cell", {mv.cell.x, mv.cell.y}}});
    l["closest"] = {{"cardsLeft", c.closest.cardsLeft}, {"line", line}, {"complete", c.closest.complete}};
  }
  return l;
}
