#include <cmath>

#include "engine/render/SdlRenderer.h"
#include "game/guidance/ColorDefine.h"
#include "game/panels/Hint.h"
#include "game/scenes/GameFixture.h"

namespace {

using HintRender = GameFixture;

// Pink leans red: the hint's colour for the number 1, told apart from the grey tiles and
// the cream background, which have red and green alike.
bool Pinkish(eng::Color c) { return c.r - c.g > 0.15f; }

// What the player sees after a tap on Hint: the hinted tile blinks pink and the hand card
// glows pink around its edge; after the next touch both are plain again.
TEST_F(HintRender, TheCardAndItsTileLightUpInTheCardsColourUntilTheNextTouch) {
  Start({{{"0 0", "2 0"}, {1, 1}, 3}}, 3, true);
  eng::SdlRenderer* r = &DrawOffscreen();
  Step();
  auto at = [&](eng::Vec3 world) {
    rt.RenderNow();
    const eng::Vec2 s = ScreenOf(world);
    return *r->PixelAt(int(s.x), int(s.y));
  };

  Press("Hint");
  Hint* hint = rt.Find("Hint")->GetComponent<Hint>();
  ASSERT_TRUE(hint->Shown().has_value());
  const Solver::Move m = *hint->Shown();
  ASSERT_EQ(m.number, 1);
  const eng::Vec3 card = stage->HandCards.at(m.handIndex)->transform().position();
  const eng::Vec3 beside = card + eng::Vec3{0.55f, 0, 0};  // outside the card, inside the glow
  const eng::Vec3 tile = TileAt(m.cell.x, m.cell.y)->transform().position();
  EXPECT_TRUE(Pinkish(at(beside))) << "the card's glow";
  Wait(0.5);  // the blink's full colour
  EXPECT_TRUE(Pinkish(at(tile))) << "the hinted tile";
  const BoardCoordinate other{m.cell.x == 0 ? 1 : 0, m.cell.y};
  EXPECT_FALSE(Pinkish(at(TileAt(other.x, other.y)->transform().position()))) << "only the hinted tile";

  Tap({5, 5});  // a touch on nothing
  Step(2);
  EXPECT_FALSE(hint->Shown().has_value());
  EXPECT_FALSE(Pinkish(at(beside))) << "the glow is gone";
  EXPECT_FALSE(Pinkish(at(tile))) << "the tile is plain again";
}

// On the first levels the demonstration blinks the tile the hint points at; when the
// hint goes at the next touch, the demonstration's blink comes back with its hand.
TEST_F(HintRender, HidingTheHintGivesTheTutorialItsBlinkBack) {
  Start({{{"1 0"}, {1}, 2}}, 1, false);
  Tile* tile = TileAt(1, 0);
  ASSERT_TRUE(TutorialSwitch()->HandVisible());
  Press("Hint");
  Hint* hint = rt.Find("Hint")->GetComponent<Hint>();
  ASSERT_TRUE(hint->Shown().has_value());
  ASSERT_EQ(hint->Shown()->cell, (BoardCoordinate{1, 0})) << "the hint points at the demonstration's tile";
  Tap({5, 5});  // a touch on nothing
  Step(2);
  ASSERT_FALSE(hint->Shown().has_value());
  EXPECT_TRUE(TutorialSwitch()->HandVisible());
  EXPECT_TRUE(tile->BaseCover->enabled());
  EXPECT_EQ(rt.tweens().CountFor(tile->BaseCover.get()), 1);
  EXPECT_EQ(rt.tweens().CountFor(tile->ColorCover.get()), 1);
  const float before = tile->ColorCover->color().a;
  Wait(0.25);
  EXPECT_NE(tile->ColorCover->color().a, before) << "blinking";
  EXPECT_FLOAT_EQ(tile->ColorCover->color().r, ColorDefine::GetColor(ColorType::NO_1).r);
}

}  // namespace
