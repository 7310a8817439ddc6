/*
 * Checks the stage from its layout arithmetic up to a running scene. The two layout tests call
 * StageManager's static position functions with worked values and need no game. The rest run on
 * GameFixture, where Start takes the test levels, the level to play and whether that level's start
 * was already recorded. A level row writes 0 for a free tile, _ for a hole and another number for
 * a card already on the board; the list after the rows is the hand.
 */
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/rules/Rules.h"
#include "game/guidance/ColorDefine.h"
#include "game/scenes/GameFixture.h"

namespace {

using StageBuild = GameFixture;

// Rounding lands on a whole number of tenths, and dividing that by 10 gives the same float as the
// literal, so the table can be compared exactly.
float Round1(float v) { return std::round(v * 10) / 10; }

// The tile layout's worked values, rounded to 0.1.
TEST(StageLayout, TilePositionsFollowTheWorkedValues) {
  struct Case {
    int count;
    std::vector<float> xs, ys;
  } cases[] = {
      {1, {0.1f}, {0.9f}},
      {2, {-0.5f, 0.6f}, {1.3f, 0.2f}},
      {3, {-1.1f, 0, 1.1f}, {2.1f, 1.0f, -0.1f}},
      {4, {-1.7f, -0.6f, 0.5f, 1.6f}, {1.5f, 0.4f, -0.7f, -1.8f}},
      {5, {-2.3f, -1.2f, -0.1f, 1.0f, 2.1f}, {3.3f, 2.2f, 1.1f, 0.0f, -1.1f}},
  };
  for (const auto& c : cases)
    for (int i = 0; i < c.count; ++i) {
      // Walking the diagonal covers each column and each row once. Tiles are 1.1 apart, with x
      // rising and y falling: for three, x runs -1.1, 0, 1.1 and y runs 2.1, 1.0, -0.1.
      const eng::Vec3 p = StageManager::TilePosition(c.count, c.count, i, i);
      EXPECT_EQ(Round1(p.x) + 0.0f, c.xs[size_t(i)]) << c.count << " columns, x = " << i;
      EXPECT_EQ(Round1(p.y) + 0.0f, c.ys[size_t(i)]) << c.count << " rows, y = " << i;
      EXPECT_EQ(p.z, 5);
    }
}

// Cards in a row stand 1.2 apart, so a row of n starts at -0.6 * (n - 1): four start at -1.8.
// Seven cards split into three above and four below, 0.6 either side of the area's y.
TEST(StageLayout, HandRowsAreCentredOnZero) {
  struct Case {
    int n;
    std::vector<eng::Vec2> slots;  // relative to the area's y
  } cases[] = {
      {1, {{0, 0}}},
      {2, {{-0.6f, 0}, {0.6f, 0}}},
      {4, {{-1.8f, 0}, {-0.6f, 0}, {0.6f, 0}, {1.8f, 0}}},
      {7, {{-1.2f, 0.6f}, {0, 0.6f}, {1.2f, 0.6f}, {-1.8f, -0.6f}, {-0.6f, -0.6f}, {0.6f, -0.6f}, {1.8f, -0.6f}}},
  };
  for (const auto& c : cases)
    for (int i = 0; i < c.n; ++i) {
      const eng::Vec3 p = StageManager::HandPosition(c.n, i, -3);
      EXPECT_NEAR(p.x, c.slots[size_t(i)].x, 1e-5) << "hand of " << c.n << ", card " << i;
      EXPECT_NEAR(p.y, -3 + c.slots[size_t(i)].y, 1e-5) << "hand of " << c.n << ", card " << i;
    }
}

TEST_F(StageBuild, BuildsTilesBaseCardsHolesAndTheHand) {
  Start({{{"0 _ 0", "0 4 0", "0 0 0"}, {1, 2, 3, 1, 2, 3, 4}, 9}}, 3, true);
  ASSERT_TRUE(stage->HasStage());
  auto* first = rt.Find("Base 0,0");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, &TileAt(0, 0)->gameObject());
  EXPECT_EQ(first->transform().position(), StageManager::TilePosition(3, 3, 0, 0));
  EXPECT_NEAR(TileAt(2, 2)->transform().position().x, 1.1f, 1e-5);
  EXPECT_NEAR(TileAt(2, 2)->transform().position().y, -0.1f, 1e-5);

  // A hole still gets a Tile object, marked allocated like a taken one, with its collider and
  // sprite off and its cover fully transparent.
  Tile* hole = TileAt(1, 0);
  EXPECT_EQ(hole->type(), TileType::BLANK);
  EXPECT_TRUE(hole->isAllocated());
  EXPECT_FALSE(hole->GetComponent<eng::BoxCollider2D>()->enabled());
  EXPECT_FALSE(hole->GetComponent<eng::SpriteRenderer>()->enabled());
  EXPECT_EQ(hole->ColorCover->color(), eng::Color(1, 1, 1, 0));

  Card* base = CardAt(1, 1);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->Number(), 4);
  EXPECT_TRUE(base->isUsed());
  EXPECT_EQ(base->gameObject().name(), "Card 4");
  EXPECT_TRUE(base->GetComponent<CardAutoMove>()->IsOnBoard);
  EXPECT_EQ(base->GetComponent<CardAutoMove>()->CurrentCoordinate(), (BoardCoordinate{1, 1}));
  ExpectNear(base->transform().position(), eng::Vec3{TileAt(1, 1)->transform().position().xy()});
  EXPECT_EQ(TileAt(1, 1)->type(), TileType::NO_4);
  EXPECT_TRUE(TileAt(1, 1)->isAllocated());
  EXPECT_FALSE(TileAt(0, 0)->isAllocated());

  EXPECT_EQ(stage->Cards.size(), 8u);
  EXPECT_EQ(stage->HandNumbers(), (std::vector<int>{1, 2, 3, 1, 2, 3, 4}));
  const float a = rt.Find("CardCreatedArea")->transform().position().y;
  for (int i = 0; i < 7; ++i) {
    const eng::Vec3 p = stage->HandCards[size_t(i)]->transform().position();
    ExpectNear(p, eng::Vec3{StageManager::HandPosition(7, i, a).xy()}, "hand card " + std::to_string(i));
  }
  // Outer lists are rows here, while TileAt and CardAt take x first: the hole at TileAt(1, 0) is
  // row 0, entry 1. A hole reads -1 and a free tile 0.
  EXPECT_EQ(stage->BoardNumbers(), (std::vector<std::vector<int>>{{0, -1, 0}, {0, 4, 0}, {0, 0, 0}}));
  EXPECT_EQ(stage->LevelDisplay->text(), "Level 3");
  EXPECT_EQ(stage->StageGoalNumber->text(), "9");
}

TEST_F(StageBuild, LevelStartIsReportedAndSavedOnce) {
  Start({{{"0 0"}, {1}}}, 1, false);
  EXPECT_EQ(Count(Analytics(), "level_1_s"), 1);
  EXPECT_NE(SaveText().find("\"CurrentLevelStartDataSend\":true"), std::string::npos);
}

TEST_F(StageBuild, LevelAlreadyStartedSendsNothing) {
  Start({{{"0 0"}, {1}}}, 1, true);
  EXPECT_EQ(Count(Analytics(), "level_1_s"), 0);
}

TEST_F(StageBuild, CleanDestroysEverythingAndEmptiesTheLists) {
  Start({{{"0 2 0", "_ 0 0"}, {1, 2}}}, 3, true);
  // The references are gathered first because CleanStage empties the lists that lead to the
  // objects. They read null once their object is gone, which is looked at after a Step.
  std::vector<eng::Ref<eng::GameObject>> objects;
  for (auto& col : stage->Tiles)
    for (auto& t : col) objects.emplace_back(&t->gameObject());
  for (auto& c : stage->Cards) objects.emplace_back(&c->gameObject());
  stage->CleanStage(3);
  EXPECT_TRUE(stage->Cards.empty());
  EXPECT_TRUE(stage->HandCards.empty());
  EXPECT_FALSE(stage->HasStage());
  Step();
  for (auto& o : objects) EXPECT_EQ(o.get(), nullptr);
}

TEST_F(StageBuild, ExistSameCardLooksForHandNumbersOnTheBoard) {
  struct Case {
    TestLevel level;
    bool expected;
  } cases[] = {
      {{{"3 4"}, {}}, false},          // empty hand
      {{{"3 4"}, {2, 2}}, false},      // hand numbers shared, none on the board
      {{{"3 4"}, {2, 4}}, true},
      {{{"3 _", "0 0"}, {3}}, true},
  };
  for (const auto& c : cases) {
    eng::Runtime local;
    // Table and save must be in place before the scene loads, and a fresh runtime per case keeps
    // the boards apart.
    WriteTable({c.level});
    WriteSave(3, true);
    local.RegisterScene(1, "game", [&local] { BuildGameScene(local, {}); });
    local.LoadScene(1);
    local.Step(Dt);
    auto* s = local.Find("GameManager")->GetComponent<StageManager>();
    EXPECT_EQ(s->IsExistSameCard(), c.expected) << Table({c.level});
    EXPECT_EQ(Rules::IsExistSameCard(s->Board()), c.expected);
  }
}

TEST_F(StageBuild, PopAndBoardEntryChangeOnlyTheListsTheyName) {
  Start({{{"0 0 5"}, {1, 2}}}, 3, true);
  Card* hand0 = stage->HandCards[0].get();
  stage->CardGoToOnBoard({0, 0}, *hand0);
  EXPECT_EQ(stage->OnBoardCards[0][0].get(), &hand0->gameObject());
  EXPECT_EQ(stage->HandCards.size(), 1u);
  EXPECT_EQ(stage->Cards.size(), 3u);
  stage->CardGoToOnBoard({1, 0}, *hand0);  // not in the hand any more: the hand is unchanged
  EXPECT_EQ(stage->HandCards.size(), 1u);
  stage->PopCard(*CardAt(2, 0));
  EXPECT_EQ(stage->Cards.size(), 2u);
  // PopCard leaves the board grid alone, so CardAt still finds the popped card here; the second
  // pop has nothing left to remove from Cards.
  stage->PopCard(*CardAt(2, 0));
  EXPECT_EQ(stage->Cards.size(), 2u);
  EXPECT_FALSE(stage->IsAllCardUsed());
  stage->PopCard(*hand0);
  EXPECT_EQ(stage->Cards.size(), 1u);
  // The answer is already true with one card left in Cards, although the 2 was never taken out of
  // the hand.
  EXPECT_TRUE(stage->IsAllCardUsed());
}

}  // namespace
