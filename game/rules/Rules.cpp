/*
 * Puts a card on a board, settles the merges it sets off and tells whether play is cleared or
 * stuck. PlayHandCard takes the number from the hand and passes it to ResolvePlacement, which
 * alternates MergeTargets and ApplyMerge on the same cell until no neighbour matches. The board is
 * changed in place, and the returned Placement keeps the steps for callers that count merges.
 */
#include "game/rules/Rules.h"

#include <stdexcept>
#include <string>

bool Rules::GetSameCard(const BoardState& board, BoardCoordinate q, int32_t number) {
  // HasCard is asked first, so Number is read only where a card lies; MergeTargets passes cells
  // beyond the edge and relies on this.
  return board.HasCard(q) && board.Number(q) == number;
}

Rules::Targets Rules::MergeTargets(const BoardState& board, BoardCoordinate p, int32_t number) {
  Targets targets;
  for (BoardCoordinate d : NeighbourOffsets) {
    const BoardCoordinate q{p.x + d.x, p.y + d.y};
    if (GetSameCard(board, q, number)) targets.push_back(q);
  }
  return targets;
}

int32_t Rules::ApplyMerge(BoardState& board, BoardCoordinate p, const Targets& targets) {
  if (!board.HasCard(p)) throw std::logic_error("no card to merge into");
  for (BoardCoordinate q : targets) board.SetFree(q);
  int32_t after = 0;  // the level's records keep this in range; stop at the top all the same
  if (__builtin_add_overflow(board.Number(p), targets.size(), &after)) after = INT32_MAX;
  board.SetCard(p, after);
  return after;
}

Rules::Placement Rules::ResolvePlacement(BoardState& board, BoardCoordinate p, int32_t number) {
  if (!CanPlace(board, p))
    throw std::logic_error("cell (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is not free");
  board.SetCard(p, number);
  Placement out;
  out.cell = p;
  out.placed = number;
  int32_t current = number;
  // Each step frees at least one neighbour cell, so the chain ends within four steps.
  for (;;) {
    // Looked up afresh with the risen number: a 2 put beside 2, 2 and 4 absorbs both 2s, shows 4,
    // then absorbs the 4 and ends on 5.
    const Targets targets = MergeTargets(board, p, current);
    if (targets.empty()) break;
    MergeStep step;
    step.before = current;
    current = ApplyMerge(board, p, targets);
    step.after = current;
    step.targets = targets;
    out.steps.push_back(step);
  }
  out.finalNumber = current;
  return out;
}

Rules::Placement Rules::PlayHandCard(BoardState& board, size_t handIndex, BoardCoordinate p) {
  if (handIndex >= board.Hand.size()) throw std::out_of_range("no hand card " + std::to_string(handIndex));
  const int32_t number = board.Hand[handIndex];
  Placement placement = ResolvePlacement(board, p, number);  // throws before the hand changes
  // Erasing keeps the deal order, so cards after this one move down an index and indices a caller
  // saved earlier go stale.
  board.Hand.erase(board.Hand.begin() + static_cast<std::ptrdiff_t>(handIndex));
  return placement;
}

bool Rules::IsCleared(const BoardState& board) { return board.CardsInPlay() == 1 && board.Hand.empty(); }

bool Rules::IsExistSameCard(const BoardState& board) {
  for (int32_t h : board.Hand)
    for (int y = 0; y < board.Row(); ++y)
      for (int x = 0; x < board.Col(); ++x)
        if (GetSameCard(board, {x, y}, h)) return true;
  return false;
}

bool Rules::IsRestartRecommended(const BoardState& board) {
  return board.Hand.empty() || !IsExistSameCard(board);
}
