/*
 * Checks how a Tile answers to its type, to physics contacts and to colouring, and that colouring
 * or hovering leaves animations elsewhere alone. Contact tests move objects and then step the
 * game, since contacts and blink requests take effect in a step. Type and ColorSet act at once and
 * are checked without one.
 */
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/guidance/ColorDefine.h"
#include "game/scenes/GameFixture.h"

namespace {

using TilePaint = GameFixture;

const std::vector<TestLevel> kLevel{{{"0 0 0", "0 0 0"}, {1}}};

TEST_F(TilePaint, BlankSwitchesOffCollisionAndSprite) {
  Start(kLevel, 3, true);
  Tile* t = TileAt(0, 0);
  t->Type(TileType::BLANK);
  EXPECT_FALSE(t->GetComponent<eng::BoxCollider2D>()->enabled());
  EXPECT_FALSE(t->GetComponent<eng::SpriteRenderer>()->enabled());
  EXPECT_EQ(t->ColorCover->color(), eng::Color(1, 1, 1, 0));
  // Switched on by hand so that the second BLANK can be told from the first: had it done the work
  // again, the renderer would be off.
  t->GetComponent<eng::SpriteRenderer>()->enabled(true);
  t->Type(TileType::BLANK);  // again: nothing more is switched off
  EXPECT_TRUE(t->GetComponent<eng::SpriteRenderer>()->enabled());
}

TEST_F(TilePaint, ContactsSetTheTouchFlagOnlyForCardsOnFreeTiles) {
  Start(kLevel, 3, true);
  Tile* t = TileAt(2, 1);
  auto* other = rt.CreateObject("Probe");
  other->AddComponent<eng::Rigidbody2D>();
  auto* probe = other->AddComponent<eng::BoxCollider2D>();
  other->transform().position(t->transform().position());
  Step(2);
  EXPECT_FALSE(t->isCollied()) << "not tagged Card";
  // The highlight serves as a marker: finding colour 0 after the probe leaves shows that an
  // untagged object's contact end repaints too.
  t->ColorSet(3, true);
  other->transform().position({20, 20, 0});
  Step(2);
  EXPECT_EQ(t->ColorCover->color(), ColorDefine::GetColor(0)) << "the end of any contact repaints";

  other->tag("Card");
  t->isAllocated(true);
  other->transform().position(t->transform().position());
  Step(2);
  EXPECT_FALSE(t->isCollied()) << "a taken tile";
  // The card leaves before the tile is freed, so the contact that follows begins on a free tile.
  other->transform().position({20, 20, 0});
  Step(2);
  t->isAllocated(false);
  other->transform().position(t->transform().position());
  Step(2);
  EXPECT_TRUE(t->isCollied());
  t->isAllocated(true);
  Step(2);
  EXPECT_TRUE(t->isCollied()) << "kept until a contact ends";
  probe->enabled(false);
  Step(2);
  EXPECT_FALSE(t->isCollied());
}

// The flag says some card touches the tile: it holds while one of two cards leaves, and a
// card destroyed while touching (its contact's end is dropped with it) no longer counts.
TEST_F(TilePaint, TheTouchLastsWhileSomeCardTouches) {
  Start(kLevel, 3, true);
  Tile* t = TileAt(2, 1);
  auto card = [&](const char* name) {
    auto* o = rt.CreateObject(name);
    o->tag("Card");
    o->AddComponent<eng::Rigidbody2D>();
    o->AddComponent<eng::BoxCollider2D>();
    o->transform().position(t->transform().position());
    return o;
  };
  eng::GameObject* a = card("A");
  eng::GameObject* b = card("B");
  Step(2);
  ASSERT_TRUE(t->isCollied());
  a->transform().position({20, 20, 0});
  Step(2);
  EXPECT_TRUE(t->isCollied()) << "B still touches";
  rt.Destroy(b);
  Step(2);
  // C gives the tile one more contact to begin and end. A bare counter would go to 2 with A and B,
  // 1 when A leaves, stay 1 when B is destroyed, then 2 and 1 with C, and the flag would stay set.
  eng::GameObject* c = card("C");
  Step(2);
  c->transform().position({20, 20, 0});
  Step(2);
  EXPECT_FALSE(t->isCollied()) << "no card touches: the destroyed one does not count";
}

TEST_F(TilePaint, HighlightAndPlainColouring) {
  Start(kLevel, 3, true);
  Tile* t = TileAt(1, 1);
  t->ColorSet(2, true);
  EXPECT_FALSE(t->BaseCover->enabled()) << "the white base shows only where the blinking enabled it";
  EXPECT_EQ(t->BaseCover->color(), eng::Color::White());
  eng::Color c = ColorDefine::GetColor(2);
  c.a = 0.5f;
  EXPECT_EQ(t->ColorCover->color(), c);
  t->ColorSet(TileType::NONE, false);
  EXPECT_EQ(t->ColorCover->color(), ColorDefine::GetColor(0));
  EXPECT_FALSE(t->BaseCover->enabled());
}

// A plain colouring stops the tile's own blinking and nothing else: another tile's blink
// and the restart pulse run on.
TEST_F(TilePaint, PlainColouringStopsOnlyItsOwnBlinking) {
  Start(kLevel, 3, true);
  Tile* blinking = TileAt(0, 0);
  Tile* other = TileAt(2, 1);
  for (Tile* t : {blinking, other}) {
    // Test asks for a blink in TestColor; the next step starts it and clears Test.
    t->Test = true;
    t->TestColor = ColorType::NO_3;
  }
  Step();
  EXPECT_FALSE(blinking->Test);
  EXPECT_TRUE(blinking->BaseCover->enabled());
  EXPECT_EQ(rt.tweens().CountFor(blinking->BaseCover.get()), 1);
  EXPECT_EQ(rt.tweens().CountFor(blinking->ColorCover.get()), 1);
  rt.Find("Restart")->GetComponent<ButtonRecommend>()->enabled(true);
  RestartControl()->RecommendOn();
  Wait(0.25);
  // Strictly between 0 and 0.5 the blink is under way, so a later sample should differ from this
  // one.
  const float alpha = blinking->ColorCover->color().a;
  EXPECT_GT(alpha, 0.0f);
  EXPECT_LT(alpha, 0.5f);
  other->ColorSet(TileType::NONE, false);
  EXPECT_EQ(rt.tweens().CountFor(other->BaseCover.get()) + rt.tweens().CountFor(other->ColorCover.get()), 0);
  EXPECT_FALSE(other->BaseCover->enabled());
  EXPECT_EQ(other->ColorCover->color(), ColorDefine::GetColor(0));
  Wait(0.1);
  EXPECT_NE(blinking->ColorCover->color().a, alpha) << "the other tile blinks on";
  EXPECT_TRUE(Pulsing()) << "the pulse runs on";
  EXPECT_GT(rt.Find("Restart")->transform().localScale().x, 1.0f);
}

// A card held over a free tile and let go over nothing leaves the recommendation's pulse
// running from start to end of its glide home.
TEST_F(TilePaint, AHoverLeavesTheRestartPulseRunning) {
  Start({{{"0 0 0", "0 0 0"}, {5, 3}, 5}}, 3, true);
  // Placing the 5 leaves only the 3 in hand, with no 3 on the board to match, which is what sets
  // the pulse going.
  Drag(0, 0, 0);
  Wait(0.5);
  ASSERT_TRUE(Pulsing()) << "no 3 on the board";
  int stopped = 0;
  // Looked at after each step, so a pulse that stops and restarts is counted, which a check at the
  // end would miss.
  afterStep = [&] { stopped += !Pulsing(); };
  Hold(0, TileAt(2, 1)->transform().position());
  ASSERT_TRUE(stage->HandCards[0]->CanMove()) << "the tile was aimed at";
  const eng::Vec2 away = ScreenOf({0, 5, 0});  // over no tile
  // The held card rides HoldOffset above the finger, so the pointer goes that much lower to bring
  // the card to the chosen point.
  Push(eng::PointerEvent::Type::Move, {away.x, away.y - Card::HoldOffset});
  Step(2);
  Release();
  Wait(1);
  // The hook refers to the local stopped, so it must be dropped before the test returns.
  afterStep = nullptr;
  EXPECT_FALSE(stage->HandCards[0]->isMoveBack()) << "home again";
  EXPECT_EQ(stopped, 0);
}

}  // namespace
