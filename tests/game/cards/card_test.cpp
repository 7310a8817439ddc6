#include "game/guidance/ColorDefine.h"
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
