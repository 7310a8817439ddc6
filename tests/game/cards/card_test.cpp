#include <set>
#include <tuple>

#include "engine/platform/Files.h"
#include "game/guidance/ColorDefine.h"
#include "game/level/CSVtoData.h"
#include "game/scenes/GameFixture.h"

namespace {

using CardPlay = GameFixture;

const std::vector<TestLevel> kLevel{{{"0 0 0", "0 4 0"}, {1, 2}}};

TEST_F(CardPlay, NumberDrivesLabelAndColour) {
  Start(kLevel, 3, true);
  Card* card = stage->HandCards[0].get();
  struct Case {
    int value;
    std::string label;
    eng::Color color;
  } cases[] = {
      {3, "3", ColorDefine::GetColor(3)},
      {8, "8", {0, 0, 0, 0}},
      {12, "12", {0, 0, 0, 0}},
      {-1, "-1", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    card->Number(c.value);
    EXPECT_EQ(card->Number(), c.value);
    EXPECT_EQ(card->Label()->text(), c.label);
    EXPECT_EQ(card->spriteRenderer->color(), c.color) << c.value;
  }
  // Writing the current number changes nothing, not even a label changed behind its back.
  card->Label()->text("x");
  card->spriteRenderer->color(eng::Color::Black());
  card->Number(-1);
  EXPECT_EQ(card->Label()->text(), "x");
  EXPECT_EQ(card->spriteRenderer->color(), eng::Color::Black());
  EXPECT_FALSE(eng::Input::multiTouchEnabled()) << "a card switches multi-touch off";
}

TEST_F(CardPlay, ReleasedCardGlidesBackAtTwentyUnitsASecond) {
  Start(kLevel, 3, true);
  Card* card = stage->HandCards[0].get();
  const eng::Vec3 slot = card->FirstPosition;
  Hold(0, {slot.x, slot.y + 2, 0});  // 2 units above the slot, over no tile
  EXPECT_FALSE(card->CanMove());
  EXPECT_NEAR(card->transform().position().z, -0.1f, 1e-6);
  Release();
  EXPECT_TRUE(card->isMoveBack());
  EXPECT_FALSE(card->IsMovingUseMouse());
  Wait(0.05);
  EXPECT_TRUE(card->isMoveBack()) << "halfway";
  Wait(0.06);
  EXPECT_FALSE(card->isMoveBack());
  EXPECT_EQ(card->transform().position(), slot);
}

// Every (rows, cols, hand size) the shipped table plays, as an all-free board.
std::vector<TestLevel> ShippedShapes() {
  const auto levels = CSVtoData::ParseLevelsInfo(
      eng::Files::ReadText(std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv"), "LevelDesign");
  std::set<std::tuple<int, int, size_t>> shapes;
  for (const auto& l : levels) shapes.insert({l.Row, l.Col, l.CardNum.size()});
  std::vector<TestLevel> out;
  for (auto [rows, cols, hand] : shapes) {
    TestLevel t;
    std::string row;
    for (int x = 0; x < cols; ++x) row += x ? " 0" : "0";
    t.rows.assign(size_t(rows), row);
    for (size_t i = 0; i < hand; ++i) t.deck.push_back(int(i % 7) + 1);
    out.push_back(t);
  }
  return out;
}

// A held card rides above the finger, over the bottom board row on most boards; a tap
// that lifts it and lets go where it went down must leave it in the hand.
TEST_F(CardPlay, ATapLeavesEveryHandCardInTheHandOnEveryShippedShape) {
  int overAFreeTile = 0;  // taps whose lifted card touched a free tile: the ones that placed
  for (const TestLevel& shape : ShippedShapes()) {
    const std::string name = std::to_string(shape.rows.size()) + " rows, " + shape.rows[0] + ", hand of " +
                             std::to_string(shape.deck.size());
    FreshGame g(*this, {shape, shape, shape}, 3, true);
    for (size_t i = 0; i < shape.deck.size(); ++i) {
      Card* card = g.stage->HandCards.at(i).get();
      const eng::Vec2 at = ScreenOf(card->FirstPosition);
      g.rt.input().Push({eng::PointerEvent::Type::Down, at, 0, true});
      g.Step(4);  // 0.05 s held where it went down
      for (auto& column : g.stage->Tiles)
        for (auto& tile : column) overAFreeTile += tile->isCollied();
      g.rt.input().Push({eng::PointerEvent::Type::Up, at, 0, true});
      g.Step();
      EXPECT_EQ(g.stage->HandCards.size(), shape.deck.size()) << name << ", card " << i;
      EXPECT_TRUE(card->isMoveBack()) << name << ", card " << i;
      for (auto& column : g.stage->Tiles)
        for (auto& tile : column) EXPECT_FALSE(tile->isAllocated()) << name << ", card " << i;
      g.Step(12);
      EXPECT_EQ(card->transform().position(), card->FirstPosition) << name << ", card " << i;
    }
  }
  EXPECT_GT(overAFreeTile, 0) << "no tap lifted a card over a free tile: the case is not shown";
}

// The slop is in base pixels of the layout in force: the same small move is a tap on a
// large screen and a drag on a small one, sideways as upright, and a finger that left the
// slop stays dragging when it comes back. Sideways the hand stands beside the board, so a
// card lifts over a tile only when pressed at its edge nearest the board.
TEST_F(CardPlay, ReleaseWithinTheSlopIsOverNothing) {
  const TestLevel upright{{"0 0 0", "0 0 0", "0 0 0", "0 0 0", "0 0 0"}, {1, 2, 3, 4, 5}};
  const TestLevel sideways{{"0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0"},
                           {1, 2, 3, 4, 5, 6, 7, 1}};
  struct Case {
    int screenW, screenH;
    const TestLevel& level;
    float pressX;             // where the finger goes down, in screen pixels from the card's centre
    std::vector<float> path;  // x offsets from the press, in screen pixels, one a frame
    bool placed;
  } cases[] = {
      {720, 1280, upright, 0, {}, false},
      {720, 1280, upright, 0, {5, 10}, false},  // 10 base px
      {720, 1280, upright, 0, {6, 12}, false},  // 12 base px
      {720, 1280, upright, 0, {10, 20}, true},  // 20 base px
      {720, 1280, upright, 0, {30, 0}, true},   // left the slop, came back
      {360, 640, upright, 0, {7}, false},       // 14 base px
      {360, 640, upright, 0, {10}, true},       // 20 base px
      {1280, 720, sideways, -49.5f, {-15}, false},      // 15 base px
      {1280, 720, sideways, -49.5f, {-10, -20}, true},  // 20 base px
      {2400, 1080, sideways, -74, {-23}, false},        // 15.3 base px
      {2400, 1080, sideways, -74, {-30}, true},         // 20 base px
  };
  for (const auto& c : cases) {
    std::string name = std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + ", path";
    for (float x : c.path) name += " " + std::to_string(int(x));
    FreshGame g(*this, {c.level, c.level, c.level}, 3, true);
    g.rt.SetScreen(c.screenW, c.screenH);
    g.Step(2);  // the camera refits
    Card* card = g.stage->HandCards.at(0).get();
    const eng::Vec2 centre = ScreenOf(card->FirstPosition);
    const eng::Vec2 at{centre.x + c.pressX, centre.y};
    g.rt.input().Push({eng::PointerEvent::Type::Down, at, 0, true});
    g.Step();
    eng::Vec2 last = at;
    for (float x : c.path) {
      last = {at.x + x, at.y};
      g.rt.input().Push({eng::PointerEvent::Type::Move, last, 0, true});
      g.Step();
    }
    g.Step(2);
    int touched = 0;
    for (auto& column : g.stage->Tiles)
      for (auto& tile : column) touched += tile->isCollied();
    ASSERT_GT(touched, 0) << name << ": the lifted card is over no tile";
    g.rt.input().Push({eng::PointerEvent::Type::Up, last, 0, true});
    g.Step();
    const size_t hand = c.level.deck.size();
    EXPECT_EQ(card->isUsed(), c.placed) << name;
    EXPECT_EQ(g.stage->HandCards.size(), c.placed ? hand - 1 : hand) << name;
    EXPECT_EQ(card->isMoveBack(), !c.placed) << name;
  }
}

// A touch the platform takes away over a free tile (the notification shade, a call):
// the card goes home and nothing is placed, also when the finger's release comes later.
TEST_F(CardPlay, ACancelledTouchSendsTheCardHome) {
  Start(kLevel, 3, true);
  Card* card = stage->HandCards[0].get();
  Hold(0, TileAt(0, 0)->transform().position());
  ASSERT_TRUE(card->CanMove());
  Push(eng::PointerEvent::Type::Cancel, eng::Input::mousePosition());
  Step();
  EXPECT_FALSE(card->IsMovingUseMouse());
  EXPECT_TRUE(card->isMoveBack());
  Release();
  EXPECT_FALSE(card->isUsed());
  EXPECT_FALSE(TileAt(0, 0)->isAllocated());
  EXPECT_EQ(stage->HandCards.size(), 2u);
  Wait(0.3);
  EXPECT_EQ(card->transform().position(), card->FirstPosition);
}

TEST_F(CardPlay, UsedCardIgnoresThePointer) {
  Start(kLevel, 3, true);
  Card* base = CardAt(1, 1);
  const eng::Vec3 at = base->transform().position();
  Push(eng::PointerEvent::Type::Down, ScreenOf(at));
  Step();
  EXPECT_FALSE(base->IsMovingUseMouse());
  Push(eng::PointerEvent::Type::Move, ScreenOf({at.x + 1, at.y, 0}));
  Step(2);
  EXPECT_EQ(base->transform().position(), at);
  Release();
  EXPECT_FALSE(base->isMoveBack());
  EXPECT_EQ(CardAt(1, 1), base);
}

TEST_F(CardPlay, CanMoveKeepsTheLastTargetingUntilTheNextHeldFrame) {
  Start(kLevel, 3, true);
  Card* card = stage->HandCards[0].get();
  Hold(0, TileAt(0, 0)->transform().position());
  ASSERT_TRUE(card->CanMove());
  gm->IsCardMoving(true);
  Release();
  EXPECT_TRUE(card->CanMove()) << "not reset on release";
  gm->IsCardMoving(false);
  Wait(0.3);
  Hold(0, {card->FirstPosition.x, card->FirstPosition.y + 1.5f, 0});
  EXPECT_FALSE(card->CanMove());
}

TEST_F(CardPlay, AutoMoveEntersFreesAndGlides) {
  Start(kLevel, 3, true);
  Card* hand = stage->HandCards[0].get();
  auto* move = hand->GetComponent<CardAutoMove>();
  ASSERT_EQ(move->CurrentCoordinate(), (BoardCoordinate{0, 0}));
  move->NewCoordinate({0, 0});  // a hand card's (0, 0) is not ignored
  EXPECT_TRUE(move->IsOnBoard);
  EXPECT_EQ(CardAt(0, 0), hand);
  EXPECT_EQ(stage->HandCards.size(), 1u);

  Card* base = CardAt(1, 1);
  auto* baseMove = base->GetComponent<CardAutoMove>();
  baseMove->SetNewPosition({1, 1}, {5, 5});  // its own cell: no glide, no freed tile
  EXPECT_FALSE(baseMove->isMoveToNewPosition());
  EXPECT_EQ(baseMove->MoveTargetPosition, (eng::Vec2{5, 5}));
  EXPECT_TRUE(TileAt(1, 1)->isAllocated());

  // To cell (2, 1), gliding to a point 1.3 units away: 0.2 s at 6.5 units a second.
  const eng::Vec3 from = base->transform().position();
  baseMove->SetNewPosition({2, 1}, {from.x + 1.3f, from.y});
  EXPECT_FALSE(TileAt(1, 1)->isAllocated());
  EXPECT_EQ(TileAt(1, 1)->type(), TileType::NONE);
  EXPECT_EQ(base->Label()->text(), "");
  EXPECT_EQ(CardAt(1, 1), base) << "the board grid is not changed by a move on the board";
  Step();
  EXPECT_EQ(base->transform().position().z, 0);
  Wait(0.15);
  EXPECT_TRUE(baseMove->isMoveToNewPosition());
  Wait(0.06);
  EXPECT_FALSE(baseMove->isMoveToNewPosition());
  EXPECT_NEAR(base->transform().position().x, from.x + 1.3f, 1e-5);
}

}  // namespace

