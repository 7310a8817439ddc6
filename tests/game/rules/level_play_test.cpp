#include "game/rules/LevelPlay.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A 3 x 1 record: a base 2, a free cell, a base 3; the hand 2, 4.
LevelData Record() {
  LevelData level;
  level.Col = 3;
  level.Row = 1;
  level.CardNum = {2, 4};
  level.TileTable[0][0] = TileType::NO_2;
  level.TileTable[2][0] = TileType::NO_3;
  return level;
}

// The kinds follow the cards: a base card that merges away leaves a free tile, a placed
// card leaves its tile free, and taking moves back puts every kind back as it was.
TEST(LevelPlay, TileKindsFollowTheMovesBothWays) {
  LevelPlay play(Record());
  const LevelPlay::Position start = play.Now();
  EXPECT_EQ(play.Kind({0, 0}), TileType::NO_2);
  EXPECT_EQ(play.Kind({1, 0}), TileType::NONE);
  EXPECT_EQ(play.Kind({3, 0}), TileType::BLANK) << "off the board";

  const Rules::Placement first = play.Play(0, {1, 0});  // the 2 takes the base 2, then the base 3
  ASSERT_EQ(first.steps.size(), 2u);
  EXPECT_EQ(first.finalNumber, 4);
  EXPECT_EQ(play.Board().Number({1, 0}), 4);
  EXPECT_EQ(play.Board().Hand, (std::vector<int32_t>{4}));
  for (int x : {0, 1, 2}) EXPECT_EQ(play.Kind({x, 0}), TileType::NONE) << x;
  const LevelPlay::Position afterFirst = play.Now();

  play.Play(0, {0, 0});  // the 4 on the freed base cell: it takes the placed 4
  EXPECT_EQ(play.Board().Number({0, 0}), 5);
  EXPECT_EQ(play.Kind({0, 0}), TileType::NONE) << "a placed card's tile stays free in kind";
  EXPECT_EQ(play.Moves(), 2u);

  ASSERT_TRUE(play.TakeBack());
  EXPECT_EQ(play.Now(), afterFirst);
  ASSERT_TRUE(play.TakeBack());
  EXPECT_EQ(play.Now(), start);
  EXPECT_FALSE(play.TakeBack()) << "nothing left to take back";
}

TEST(LevelPlay, ARefusedMoveChangesNothing) {
  LevelPlay play(Record());
  const LevelPlay::Position start = play.Now();
  EXPECT_THROW(play.Play(0, {0, 0}), std::logic_error) << "a card stands there";
  EXPECT_THROW(play.Play(2, {1, 0}), std::out_of_range) << "no third hand card";
  EXPECT_EQ(play.Now(), start);
  EXPECT_EQ(play.Moves(), 0u);
}

}  // namespace
