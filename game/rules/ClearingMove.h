#pragma once
#include <cstddef>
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
