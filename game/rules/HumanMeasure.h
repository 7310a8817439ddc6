#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/rules/BoardState.h"
#include "game/rules/Solver.h"

// How a person meets a level: the look-ahead in moves a player needs who plays the most
// merging move until that many cards are left and then plays perfectly; first moves that
// lose; board cards and holes that matter. Shared by the level tool and the daily puzzle.
struct HumanMeasure {
  int lookAhead = 0;
  int losingFirstMoves = 0;
  // How late the deepest trap shows: after a losing first move, the moves a player who
  // then plays the natural move makes before the game says so (the restart control
  // pulses) or play stops. 0 when no first move loses.
  int trapDepth = 0;
  int boardParts = 0;   // cards and holes the board starts with
  int boardNeeded = 0;  // of them, those whose removal makes the level lose its goal or get easier
  int boardCards = 0;   // of the parts, the cards
  int cardsNeeded = 0;  // of the needed parts, the cards
  // A pair merge keeps the sum of 2^n over the cards; a card that takes in two equal cards
  // at once adds 2^n. What the goal's 2^goal lacks is the double merges a clear needs,
  // read at a glance: their count and numbers (fewest that can make up the lack).
  int doubleMerges = 0;
  std::vector<int32_t> doubleMergeAt;
  double planBits = 0;  // the solver's planner bits (Solver::Measures::planBits)
  // How deep a wrong commitment hides: at any step of the easiest clearing line, a move
  // that loses, followed by natural moves until the board shows the loss (the restart
  // control pulses) or play stops; the most moves any such wrong turn lets a player make.
  int commitDepth = 0;
  double measure = 0;

  // `m` is the solver's measure of the same start; `goal` the number its lines end on.
  static HumanMeasure Of(const BoardState& start, int32_t goal, const Solver::Measures& m, size_t stateLimit);
  // The look-ahead alone; the whole measure lies from it to it + 5.
  static int LookAhead(const BoardState& start, size_t stateLimit);
  // The double merges a clear on `goal` needs, smallest number first; empty also when
  // the numbers are out of the reach of the sum.
  static std::vector<int32_t> DoubleMerges(const BoardState& start, int32_t goal);

 private:
  // Stops at `below`: a look-ahead known to be no smaller is not worked out.
  static int LookAhead(const BoardState& start, const Solver::Options& o, int below);
};
