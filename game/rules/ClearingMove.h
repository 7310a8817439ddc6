#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "game/rules/BoardState.h"
#include "game/rules/Solver.h"

// The next move of some line of play that clears the board from where it stands (hand
// index in deal order of the cards still in the hand), or none when no line clears it.
// Throws std::invalid_argument for boards the solver cannot encode, and std::runtime_error
// when the search stops at `stateLimit` states before it knows: "none" would then be a
// guess, and the hint must not send a player to Restart on a guess.
std::optional<Solver::Move> NextClearingMove(const BoardState& board,
                                             size_t stateLimit = Solver::Options{}.stateLimit);

// The same question asked a little at a time, so that a hard board never holds up a frame:
// each Step stores at most `states` new states and returns, and the next Step goes on
// where it stopped. The answer and the states searched are those of NextClearingMove.
class ClearingMoveSearch {
 public:
  enum class Status { Searching, Found, NoClear, GaveUp };
  // Throws std::invalid_argument for boards the solver cannot encode.
  explicit ClearingMoveSearch(const BoardState& board, size_t stateLimit = Solver::Options{}.stateLimit);
  ~ClearingMoveSearch();
  ClearingMoveSearch(const ClearingMoveSearch&) = delete;
  ClearingMoveSearch& operator=(const ClearingMoveSearch&) = delete;

  Status Step(size_t states);
  // Steps until `outOfTime()` says the slice is over (asked every few dozen new states)
  // or the answer is known.
  Status StepUntil(const std::function<bool()>& outOfTime);
  // Ends the search unanswered: a player cannot wait for ever.
  void GiveUp();
  Status status() const { return status_; }
  const std::optional<Solver::Move>& Move() const { return move_; }  // once Found
  size_t States() const;  // memoised so far: what the search's memory grows with

 private:
  struct Work;
  Status Go();
  std::unique_ptr<Work> work_;
  Status status_ = Status::Searching;
  std::optional<Solver::Move> move_;
};
