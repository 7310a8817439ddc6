#include "game/rules/ClearingMove.h"

#include <stdexcept>
#include <string>

std::optional<Solver::Move> NextClearingMove(const BoardState& board, size_t stateLimit) {
  // One line is all a hint needs; counting the others would only cost time. On the shipped
  // table this answers sooner than Solver::NextMove (bench/README.md, the hint's answer time).
  Solver::Options firstOnly;
  firstOnly.solutionCap = 1;
  firstOnly.lineOnly = true;
  firstOnly.stateLimit = stateLimit;
  const Solver::Result r = Solver::Solve(board, firstOnly);
  if (r.solvable && !r.firstSolution.empty()) return r.firstSolution.front();
  if (!r.complete)
    throw std::runtime_error("the search stopped after " + std::to_string(r.states) +
                             " states without finding a clearing line or ruling one out");
  return std::nullopt;
}
