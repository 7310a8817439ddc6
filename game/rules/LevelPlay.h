#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "game/level/LevelData.h"
#include "game/level/TileType.h"
#include "game/rules/BoardCoordinate.h"
#include "game/rules/BoardState.h"
#include "game/rules/Rules.h"

// The level in play: the board and the hand the rules see, each tile's kind, and the
// moves made since the stage was built. The stage holds one; the scene draws it and
// animates what `Play` returns, and never tells it what the board is.
class LevelPlay {
 public:
  // Each tile's kind as the stage paints it: the record's kind under a base card that is
  // still there, BLANK on a hole, NONE on every other cell (a placed card leaves its tile
  // NONE, and a card that merges away frees its tile to NONE).
  using Kinds = std::array<TileType, BoardState::MaxSide * BoardState::MaxSide>;
  // The place of a cell in `Kinds`.
  static size_t Index(BoardCoordinate c) { return size_t(c.y * BoardState::MaxSide + c.x); }

  struct Position {
    BoardState board;
    Kinds kinds{};
    // The kind of the tile on `c`; BLANK off the board.
    TileType Kind(BoardCoordinate c) const { return board.Inside(c) ? kinds[Index(c)] : TileType::BLANK; }
    bool operator==(const Position&) const = default;
  };

  LevelPlay() = default;
  // The start of a level. Throws std::invalid_argument on a side outside 1 to 5.
  explicit LevelPlay(const LevelData& level);
  // A position taken from elsewhere, with no moves behind it.
  explicit LevelPlay(Position start) : now_(std::move(start)) {}

  const BoardState& Board() const { return now_.board; }
  const Position& Now() const { return now_; }
  TileType Kind(BoardCoordinate c) const { return now_.Kind(c); }

  // Plays hand card `handIndex` onto the free cell `cell` and resolves its whole chain;
  // the position before it is kept for `TakeBack`. Throws (nothing changes) on a bad
  // index or a cell that is not free.
  Rules::Placement Play(size_t handIndex, BoardCoordinate cell);

  // Moves that can be taken back.
  size_t Moves() const { return history_.size(); }
  // The position before the last move; false when there is none.
  bool TakeBack();

 private:

  Position now_;
  std::vector<Position> history_;
};
