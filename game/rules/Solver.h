#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/rules/BoardCoordinate.h"
#include "game/rules/BoardState.h"

// Exhaustive search of a level through the same rules the referee plays by. Any hand
// card may be dragged at any time, so the hand is played in any order. Two hand cards
// with the same number are the same move; a move is a number put on a cell. States are
// memoised by board and remaining hand, up to the board's symmetries, and lines of play
// that can no longer clear are cut early (see SolverCuts.h); counting ends once it reaches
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
    // Memoised states before a search gives up (the walk for the largest number counts
    // its boards and its bounds together). A call holds one full memo at a time,
    // three quarters full at most, at 56 bytes a state (60 in ClosestLine's, 80 in
    // Measure's) and half as much again while it grows: at this limit about 180 MB
    // (Solve, NextMove, ClearsEndingOn), 190 MB (ClosestLine) or 255 MB (Measure), all
    // freed before the call returns.
    size_t stateLimit = 1'500'000;
    bool prune = true;             // cut provably dead states; off only to cross-check the cuts
    // Stop once the first clearing line is known (a hint needs no more): the largest
    // numbers (maxNumber, clearingMaxNumber) are then only what the search passed by.
    bool lineOnly = false;
  };
  struct Result {
    bool solvable = false;
    uint32_t solutions = 0;        // distinct clearing sequences, at most solutionCap
    bool capped = false;           // solutions reached the cap
    // Largest number, hand included, on any board that any line of play reaches, lines
    // that can no longer clear included: the player sees those boards too.
    int32_t maxNumber = 0;
    int32_t clearingMaxNumber = 0; // largest number shown along some clearing sequence; 0 when none
    // The first clearing sequence in hand order, then cell order; when the count reaches
    // the cap, the one along which the count reached it instead.
    std::vector<Move> firstSolution;
    int32_t finalNumber = 0;       // the last card's number after the first solution
    int longestChain = 0;          // most merge steps of one placement in the first solution
    size_t states = 0;             // states memoised
    // False when the state limit stopped a search; no search follows it, and the largest
    // numbers are then only what the searches passed by.
    bool complete = true;
  };

  // Throws std::invalid_argument for numbers or hands the search cannot encode
  // (numbers outside 0..200, more than 23 hand cards).
  static Result Solve(const BoardState& start, const Options& options);
  static Result Solve(const BoardState& start) { return Solve(start, Options{}); }

  // The next move of some clearing line from `board` (handIndex in the hand as it stands,
  // deal order), or none when no line from here clears or the state limit stopped the
  // search first. Moves that merge are tried first. Asks yes or no only, so it is quick
  // enough to answer while the player waits.
  static std::optional<Move> NextMove(const BoardState& board, const Options& options);
  static std::optional<Move> NextMove(const BoardState& board) { return NextMove(board, Options{}); }

  // Whether some clearing line from `start` ends on a number from `lo` to `hi`; none when
  // the state limit stopped the search first. A yes-or-no question: it stops at the
  // first such line.
  static std::optional<bool> ClearsEndingOn(const BoardState& start, int32_t lo, int32_t hi, const Options& options);

  // What a designer wants to know about a level beyond whether it clears.
  struct Measures {
    bool complete = true;                 // false when the state limit stopped the walk
    std::vector<int32_t> finalNumbers;    // the numbers clearing lines end on, ascending
    std::vector<BoardCoordinate> usedCells;  // free cells some clearing line puts a card on, row order
    int firstMoves = 0;                   // distinct first moves (a number onto a cell)
    int firstMovesClearable = 0;          // of them, those after which the level still clears
    std::vector<Move> losingFirstMoves;   // the others, hand index in deal order
    // The chance that a line of play clears when each move takes a hand card and a free
    // cell uniformly at random (every card of the hand counts, equal numbers included).
    double randomClearChance = 0;
    int longestChain = 0;                 // most merge steps of one placement on any clearing line
    // A planner's bits: along the clearing line that is easiest to find, each step's
    // share of distinct moves that still clear, as -log2, halved where one of the moves
    // that absorb the most cards still clears; summed. An open board where the obvious
    // moves or most moves keep a clear in reach costs little however long its hand; a
    // level whose every step has one way on, away from the obvious, costs much.
    double planBits = 0;
    std::vector<Move> planLine;           // that line, hand index in the hand as it stands
    std::vector<std::vector<Move>> planLosing;  // before each of its moves, the moves that lose
  };
  static Measures Measure(const BoardState& start, const Options& options);

  // The line of play that leaves the fewest cards in play once it cannot go on (the hand
  // played out, or no free cell left): how near a level that cannot be cleared comes.
  struct Closest {
    bool complete = true;
    int cardsLeft = 0;
    std::vector<Move> line;
  };
  static Closest ClosestLine(const BoardState& start, const Options& options);
};
