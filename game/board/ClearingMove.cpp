#include "game/board/ClearingMove.h"

std::optional<Solver::Move> NextClearingMove(const BoardState& board) {
  // One line is all a hint needs; counting the others would only cost time.
  Solver::Options firstOnly;
  firstOnly.solutionCap = 1;
  firstOnly.lineOnly = true;
  const Solver::Result r = Solver::Solve(board, firstOnly);
  if (!r.solvable || r.firstSolution.empty()) return std::nullopt;
  return r.firstSolution.front();
}
