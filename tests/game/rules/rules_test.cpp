/*
 * Pins the merge rules on small boards drawn as text, where "." is a free cell, "#" a hole and a
 * number a card. A placed card absorbs its equal side neighbours, rises by one for each, and looks
 * again until nothing matches. MergeTargets and ApplyMerge are tested as parts of one such step,
 * ResolvePlacement as the whole chain, and PlayHandCard as a chain that also uses up a hand card.
 * The last tests cover the clear and restart checks and the board's size limits.
 */
#include "game/rules/Rules.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "game/level/LevelData.h"

namespace {

std::vector<BoardCoordinate> Cells(const Rules::Targets& t) { return {t.begin(), t.end()}; }

struct PlacementCase {
  std::string name;
  std::vector<std::string> before;
  // x counts columns from the left and y rows from the top, so {1, 0} is the second cell of the
  // first row.
  BoardCoordinate at;
  int32_t number;
  std::vector<std::string> after;
  std::vector<int32_t> stepNumbers;  // survivor's number after each step
};

TEST(Rules, ResolvePlacementOnHandMadeBoards) {
  const std::vector<PlacementCase> cases = {
      {"no equal neighbour", {"2 . 4", ". . ."}, {1, 0}, 3, {"2 3 4", ". . ."}, {}},
      {"both sides at once", {"3 . 3"}, {1, 0}, 3, {". 5 ."}, {5}},
      {"four at once", {". 5 .", "5 . 5", ". 5 ."}, {1, 1}, 5, {". . .", ". 9 .", ". . ."}, {9}},
      {"diagonal does not merge", {"4 .", ". ."}, {1, 1}, 4, {"4 .", ". 4"}, {}},
      {"chain of two", {"2 . #", ". 3 ."}, {1, 0}, 2, {". 4 #", ". . ."}, {3, 4}},
      {"chain of three", {"1 . 2", ". 3 ."}, {1, 0}, 1, {". 4 .", ". . ."}, {2, 3, 4}},
      {"equal neighbours unlike the card stay", {"2 . 2"}, {1, 0}, 1, {"2 1 2"}, {}},
      {"edge cell has no outside neighbour", {". 6", "6 #"}, {0, 0}, 6, {"8 .", ". #"}, {8}},
      // After absorbing the 2s the survivor shows 4 and takes the 4 below; the 3 never matches.
      {"numbers skipped by a multi-merge", {"2 . 2", "# 4 #", "# 3 #"}, {1, 0}, 2, {". 5 .", "# . #", "# 3 #"}, {4, 5}},
  };
  for (const auto& c : cases) {
    BoardState b = Picture(c.before);
    const Rules::Placement p = Rules::ResolvePlacement(b, c.at, c.number);
    // Comparing the whole board also shows that absorbed cells turn free while holes and other
    // cards stay as they were.
    EXPECT_EQ(b, Picture(c.after)) << c.name;
    std::vector<int32_t> got;
    for (const auto& s : p.steps) got.push_back(s.after);
    EXPECT_EQ(got, c.stepNumbers) << c.name;
    // Without a merge the card keeps its own number, as the 3 between 2 and 4 does.
    EXPECT_EQ(p.finalNumber, c.stepNumbers.empty() ? c.number : c.stepNumbers.back()) << c.name;
    EXPECT_EQ(p.placed, c.number) << c.name;
  }
}

TEST(Rules, MergeTargetsComeLeftRightUpDown) {
  const BoardState b = Picture({". 7 .", "7 . 7", ". 7 ."});
  const std::vector<BoardCoordinate> order = {{0, 1}, {2, 1}, {1, 0}, {1, 2}};
  EXPECT_EQ(Cells(Rules::MergeTargets(b, {1, 1}, 7)), order);
  EXPECT_TRUE(Rules::MergeTargets(b, {1, 1}, 6).empty());
}

TEST(Rules, GetSameCardOnlyCountsCardsOnTheBoard) {
  const BoardState b = Picture({"0 # ."});
  EXPECT_TRUE(Rules::GetSameCard(b, {0, 0}, 0));  // a card numbered 0 is still a card
  // A hole, a free cell and positions past either end do not match, even when asked for 0.
  EXPECT_FALSE(Rules::GetSameCard(b, {1, 0}, 0));
  EXPECT_FALSE(Rules::GetSameCard(b, {2, 0}, 0));
  EXPECT_FALSE(Rules::GetSameCard(b, {-1, 0}, 0));
  EXPECT_FALSE(Rules::GetSameCard(b, {3, 0}, 0));
}

TEST(Rules, ApplyMergeIsOneStepOfTheChain) {
  BoardState b = Picture({"2 2 2", ". 3 ."});
  const int32_t after = Rules::ApplyMerge(b, {1, 0}, Rules::MergeTargets(b, {1, 0}, 2));
  EXPECT_EQ(after, 4);
  EXPECT_EQ(b, Picture({". 4 .", ". 3 ."}));  // the 3 waits for the next check, which finds no 4
}

TEST(Rules, BaseCardsOfALevelMergeAndFreeTheirCells) {
  LevelData level;
  level.Col = 3;
  level.Row = 1;
  // TileTable is indexed column first, so [2][0] is the third cell of the top row.
  level.TileTable[0][0] = TileType::NO_2;
  level.TileTable[2][0] = TileType::NO_2;
  level.TileTable[1][0] = TileType::NONE;
  level.TileTable[3][0] = TileType::NO_9;  // outside Col: not on the board
  level.CardNum = {2, 1};
  BoardState b = BoardState::FromLevel(level);
  EXPECT_EQ(b, Picture({"2 . 2"}, {2, 1}));
  const Rules::Placement p = Rules::PlayHandCard(b, 0, {1, 0});
  EXPECT_EQ(p.finalNumber, 4);
  EXPECT_EQ(b, Picture({". 4 ."}, {1}));
  EXPECT_TRUE(b.IsFree({0, 0}));
}

TEST(Rules, PlayHandCardRejectsTakenCellsAndLeavesTheHand) {
  BoardState b = Picture({"1 # ."}, {1, 2});
  EXPECT_THROW(Rules::PlayHandCard(b, 0, {0, 0}), std::logic_error);
  EXPECT_THROW(Rules::PlayHandCard(b, 0, {1, 0}), std::logic_error);
  EXPECT_THROW(Rules::PlayHandCard(b, 0, {3, 0}), std::logic_error);
  // Cell {2, 0} is free, so the index past the two-card hand is the only cause of this throw.
  EXPECT_THROW(Rules::PlayHandCard(b, 2, {2, 0}), std::out_of_range);
  // A rejected play must leave both board and hand as they were.
  EXPECT_EQ(b, Picture({"1 # ."}, {1, 2}));
  Rules::PlayHandCard(b, 1, {2, 0});
  EXPECT_EQ(b, Picture({"1 # 2"}, {1}));
}

TEST(Rules, ClearAndRestartRecommendation) {
  struct Case {
    std::string name;
    BoardState board;
    bool cleared;
    bool existSame;
  };
  // Only matches between hand and board count: with {2, 5, 5} over 3 and 4, the two equal 5s do
  // not help.
  const Case cases[] = {
      {"one card, empty hand", Picture({". 4 ."}), true, false},
      {"one card, cards to deal", Picture({". 4 ."}, {4}), false, true},
      {"two cards, empty hand", Picture({"2 . 3"}), false, false},
      {"hand numbers not on the board", Picture({"3 . 4"}, {2, 5, 5}), false, false},
      {"a hand number on the board", Picture({"3 . 4"}, {2, 4}), false, true},
      {"no card at all", Picture({". ."}), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Rules::IsCleared(c.board), c.cleared) << c.name;
    EXPECT_EQ(Rules::IsExistSameCard(c.board), c.existSame) << c.name;
    // An empty hand recommends a restart even on a cleared board, so this answer alone does not
    // tell a win from a loss.
    EXPECT_EQ(Rules::IsRestartRecommended(c.board), c.board.Hand.empty() || !c.existSame) << c.name;
  }
}

TEST(BoardState, SidesOutsideOneToFiveAreRejected) {
  // Each pair puts just one side out of range, so both limits are tested for columns and rows
  // separately.
  for (auto [c, r] : {std::pair{0, 1}, {1, 0}, {6, 5}, {5, 6}, {-1, 3}})
    EXPECT_THROW(BoardState(c, r), std::invalid_argument) << c << "x" << r;
  EXPECT_NO_THROW(BoardState(5, 5));
}

}  // namespace
