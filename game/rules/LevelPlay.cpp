/*
 * Steps a level forward and back by whole positions, board and tile kinds together, so taking back
 * restores a saved copy instead of reversing merges.
 */
#include "game/rules/LevelPlay.h"

LevelPlay::LevelPlay(const LevelData& level) {
  // Comes first: it throws on a bad side before the loop indexes TileTable.
  now_.board = BoardState::FromLevel(level);
  now_.kinds.fill(TileType::NONE);
  for (int y = 0; y < now_.board.Row(); ++y)
    for (int x = 0; x < now_.board.Col(); ++x) now_.kinds[Index({x, y})] = level.TileTable[size_t(x)][size_t(y)];
}

Rules::Placement LevelPlay::Play(size_t handIndex, BoardCoordinate cell) {
  Position next = now_;
  const Rules::Placement placement = Rules::PlayHandCard(next.board, handIndex, cell);  // throws before any change
  // An absorbed base card takes its kind with it, leaving a plain tile.
  for (const Rules::MergeStep& step : placement.steps)
    for (BoardCoordinate q : step.targets) next.kinds[Index(q)] = TileType::NONE;
  history_.push_back(std::move(now_));
  now_ = std::move(next);
  return placement;
}

bool LevelPlay::TakeBack() {
  if (history_.empty()) return false;
  now_ = std::move(history_.back());
  history_.pop_back();
  return true;
}
