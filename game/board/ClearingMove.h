#pragma once
#include <optional>

#include "game/board/BoardState.h"
#include "game/board/Solver.h"

// The next move of some line of play that clears the board from where it stands (hand
// index in deal order of the cards still in the hand), or none when no line clears it.
// Throws std::invalid_argument for boards the solver cannot encode.
std::optional<Solver::Move> NextClearingMove(const BoardState& board);
