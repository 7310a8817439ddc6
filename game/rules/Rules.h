#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/rules/BoardCoordinate.h"
#include "game/rules/BoardState.h"
#include "game/rules/FixedList.h"

// The rules of play that need no time, one place for the referee's timed sequences and
// the level tool's solver alike.
//
// A placement: the card goes onto a free cell; every orthogonal neighbour showing the
// same number merges into it (all of them in one step), the placed card's number rises
// by how many it absorbed, and the check runs again with the new number until a check
// finds nothing. The placed card never moves.
class Rules {
 public:
  // The order in which neighbours are looked at and merge: left, right, up, down.
  static constexpr std::array<BoardCoordinate, 4> NeighbourOffsets{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

  // A cell has four neighbours, and a neighbour that merged leaves its cell free, so
  // one placement absorbs at most four cards in at most four steps.
  using Targets = FixedList<BoardCoordinate, 4>;

  struct MergeStep {
    Targets targets;                       // absorbed cells, left, right, up, down
    int32_t before = 0;                    // the survivor's number before the step
    int32_t after = 0;                     // before + targets.size()
  };
  struct Placement {
    BoardCoordinate cell;
    int32_t placed = 0;       // the number of the card put down
    FixedList<MergeStep, 4> steps;
    int32_t finalNumber = 0;  // the survivor's number once the board has settled
  };

  // The card on `q` if it shows `number`: false off the board, on holes and free cells.
  static bool GetSameCard(const BoardState& board, BoardCoordinate q, int32_t number);
  // The cells that merge into `p` when `p` shows `number`, in merge order.
  static Targets MergeTargets(const BoardState& board, BoardCoordinate p, int32_t number);
  // One merge step: the targets' cells become free and the card on `p` rises by their
  // count. Returns its new number. Throws std::logic_error if `p` holds no card.
  static int32_t ApplyMerge(BoardState& board, BoardCoordinate p, const Targets& targets);

  static bool CanPlace(const BoardState& board, BoardCoordinate p) { return board.IsFree(p); }
  // Puts `number` on the free cell `p` and resolves every merge it leads to, chains
  // included. The hand is not touched. Throws std::logic_error if `p` is not free.
  static Placement ResolvePlacement(BoardState& board, BoardCoordinate p, int32_t number);
  // Takes hand card `handIndex` (deal order of the cards still in the hand) and plays it
  // onto `p`. Throws std::out_of_range / std::logic_error on a bad index or cell.
  static Placement PlayHandCard(BoardState& board, size_t handIndex, BoardCoordinate p);

  // Cleared: a single card left in play and nothing left to deal.
  static bool IsCleared(const BoardState& board);
  // Some hand card shows a number that a card on the board shows.
  static bool IsExistSameCard(const BoardState& board);
  // The restart control pulses when the board settles uncleared with an empty hand or
  // with no hand number on the board.
  static bool IsRestartRecommended(const BoardState& board);
};
