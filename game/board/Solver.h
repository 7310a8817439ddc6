#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/board/BoardCoordinate.h"
#include "game/board/BoardState.h"

// Exhaustive search of a level through the same rules the referee plays by. Any hand
// card may be dragged at any time, so the hand is played in any order. Two hand cards
// with the same number are the same move; a move is a number put on a cell. States are
// memoised by board and remaining hand, up to the board's symmetries, and lines of play
// that can no longer clear are cut early (see Solver.cpp); counting ends once it reaches
// the cap. This keeps 5 x 5 boards with 10-card hands, open ones included, tractable.
class Solver {
 public:
  struct Move {
    size_t handIndex = 0;  // index in the hand as it stands at this move, deal order
    int32_t number = 0;
    BoardCoordinate cell;
  };
  struct Options {
    uint32_t solutionCap = 10000;  // counting stops growing here
    size_t stateLimit = 1'500'000; // memoised states before the search gives up (about 200 MB)
    bool prune = true;             // cut provably dead states; off only to cross-check the cuts
    // Stop once the first clearing line is known (a hint needs no more): the largest
    // numbers (maxNumber, clearingMaxNumber) are then only what the search passed by.
    bool lineOnly = false;
  };
  struct Result {
    bool solvable = false;
    uint32_t solutions = 0;        // distinct clearing sequences, at most solutionCap
    bool capped = false;           // solutions reached the cap
    // Largest number, hand included, on any board reached through states the board-level
    // cuts leave open (the cuts of a whole search without the number-only shortcuts).
    int32_t maxNumber = 0;
    int32_t clearingMaxNumber = 0; // largest number shown along some clearing sequence; 0 when none
    // The first clearing sequence in hand order, then cell order; when the count reaches
    // the cap, the one along which the count reached it instead.
    std::vector<Move> firstSolution;
    int32_t finalNumber = 0;       // the last card's number after the first solution
    int longestChain = 0;          // most merge steps of one placement in the first solution
    size_t states = 0;             // states memoised
    bool complete = true;          // false when the state limit stopped the search
  };

  // Throws std::invalid_argument for numbers or hands the search cannot encode
  // (numbers outside 0..200, more than 23 hand cards).
  static Result Solve(const BoardState& start, const Options& options);
  static Result Solve(const BoardState& start) { return Solve(start, Options{}); }
};
