#include "game/level/RecordCheck.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/rules/BoardState.h"
#include "game/rules/Rules.h"

// The record rule's bounds, each side of each: the board's sides, the deck's length, and
// the highest card whose merges stay within 32 bits. Cards of 0 and below are cards.
TEST(RecordCheck, RefusesOnlyWhatNoBoardCanPlay) {
  auto record = [](int row, int col, std::vector<int32_t> deck) {
    LevelData r;
    r.Row = row;
    r.Col = col;
    r.CardNum = std::move(deck);
    return r;
  };
  const int32_t top = std::numeric_limits<int32_t>::max();
  struct Case {
    LevelData r;
    std::string problem;
  };
  const Case cases[] = {
      {record(1, 1, {1}), ""},
      {record(5, 5, {1}), ""},
      {record(0, 2, {1}), "Row 0 outside 1..5"},
      {record(2, 6, {1}), "Col 6 outside 1..5"},
      {record(-4, 2, {1}), "Row -4 outside 1..5"},
      {record(1, 2, {1, 0}), ""},
      {record(1, 2, {-3, std::numeric_limits<int32_t>::min()}), ""},
      {record(1, 2, std::vector<int32_t>(RecordCheck::MaxDeck, 1)), ""},
      {record(1, 2, std::vector<int32_t>(RecordCheck::MaxDeck + 1, 1)), "CardNum holds 65 cards, more than 64"},
      {record(1, 2, {top - 1, top - 1}), ""},
      {record(1, 2, {top - 1, top}), "CardNum card 2 is 2147483647, above 2147483646 (merging it could pass 2147483647)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(RecordCheck::Problem(c.r), c.problem);
  }
  // A base card on the board counts too: with it, the same deck could reach one more.
  LevelData withBase = record(1, 3, {top - 1, top - 1});
  withBase.TileTable[2][0] = TileType::NO_1;
  EXPECT_NE(RecordCheck::Problem(withBase), "");

  // At the bound the merge lands exactly on the top; past it the sum stops there.
  BoardState b = BoardState::FromLevel(record(1, 2, {top - 1, top - 1}));
  EXPECT_EQ(Rules::PlayHandCard(b, 0, {0, 0}).finalNumber, top - 1);
  EXPECT_EQ(Rules::PlayHandCard(b, 0, {1, 0}).finalNumber, top);
  BoardState over(2, 1);
  over.SetCard({0, 0}, top);
  over.SetCard({1, 0}, top);
  Rules::Targets right;
  right.push_back({1, 0});
  EXPECT_EQ(Rules::ApplyMerge(over, {0, 0}, right), top);
}
