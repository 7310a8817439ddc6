/*
 * Checks which tile a held card picks and what a release does with that choice. While a card is
 * held, the touched free tiles are compared by distance, the nearest is painted in the card's
 * colour and the other candidates go plain. A release places the card on that tile and starts the
 * resolution, or sends the card gliding back to its slot when the lock is on or no tile qualifies.
 * Touches come from physics contacts, so a moved card or tile needs a step before the choice
 * reflects it.
 */
#include <cmath>

#include "game/guidance/ColorDefine.h"
#include "game/scenes/GameFixture.h"

namespace {

using Targeting = GameFixture;

const TestLevel kOpen3x3{{"0 0 0", "0 0 0", "0 0 0"}, {1, 2}};

// The highlight is the number's own colour at half opacity. The tests hold a card numbered 1,
// hence Highlight(1) throughout.
eng::Color Highlight(int number) {
  eng::Color c = ColorDefine::GetColor(number);
  c.a = 0.5f;
  return c;
}

// Holds hand card 0 with its centre at `world` and returns the tile its last drag frame chose.
Tile* Aim(Targeting& t, eng::Vec3 world) {
  // Asking again after the hold, with no step in between, works on the same contacts and so
  // repeats the choice of the last drag frame.
  t.Hold(0, world);
  return t.gm->FindAndColoringToNearstTile(*t.stage->HandCards[0]);
}

TEST_F(Targeting, NearestTouchedTileWinsAndIsHighlighted) {
  Start({kOpen3x3}, 3, true);
  const eng::Vec3 a = TileAt(0, 0)->transform().position();
  const eng::Vec3 b = TileAt(1, 0)->transform().position();
  const eng::Vec3 d = TileAt(0, 1)->transform().position();
  // Tiles are 1.1 apart, so 0.3 from one leaves 0.8 to the next. In the corner case the lower
  // right tile is 0.45 across and 0.4 down, about 0.60 away, while the next nearest, the lower
  // left, is 0.65 across and 0.4 down, about 0.76.
  struct Case {
    const char* what;
    eng::Vec3 at;
    BoardCoordinate expected;
    int touched;
  } cases[] = {
      {"two tiles, 0.3 and 0.8 away", {a.x + 0.3f, a.y, 0}, {0, 0}, 2},
      {"two tiles, nearer the right one", {b.x - 0.3f, b.y, 0}, {1, 0}, 2},
      {"four tiles around a corner, nearest the lower right",
       {(a.x + b.x) / 2 + 0.1f, (a.y + d.y) / 2 - 0.15f, 0}, {1, 1}, 4},
  };
  for (const auto& c : cases) {
    Tile* chosen = Aim(*this, c.at);
    ASSERT_NE(chosen, nullptr) << c.what;
    EXPECT_EQ(chosen->CoordinateInfo, c.expected) << c.what;
    int touched = 0, highlighted = 0;
    for (auto& col : stage->Tiles)
      for (auto& tile : col) {
        touched += tile->isCollied();
        const bool lit = tile->ColorCover->color() == Highlight(1);
        highlighted += lit;
        // Plain colour is asked just of touched tiles that lost; untouched ones are not checked
        // for it.
        if (!lit && tile->isCollied())
          EXPECT_EQ(tile->ColorCover->color(), ColorDefine::GetColor(0)) << c.what << ": other candidates are plain";
      }
    EXPECT_EQ(touched, c.touched) << c.what;
    EXPECT_EQ(highlighted, 1) << c.what;
    EXPECT_EQ(chosen->ColorCover->color(), Highlight(1)) << c.what;
    EXPECT_TRUE(stage->HandCards[0]->CanMove()) << c.what;
    gm->IsCardMoving(true);  // released under the lock: back to the hand, nothing placed
    Release();
    // The card has to be back in its slot before the next case picks it up.
    Wait(0.3);
    gm->IsCardMoving(false);
  }
}

TEST_F(Targeting, ExactTieGoesToTheEarlierTileInScanOrder) {
  Start({kOpen3x3}, 3, true);
  struct Case {
    const char* what;
    BoardCoordinate first, second;
  } cases[] = {{"same row: the left one", {0, 1}, {1, 1}}, {"same column: the upper one", {1, 0}, {1, 1}}};
  for (const auto& c : cases) {
    // The two tiles side by side away from the board, the card exactly between them.
    Tile* first = TileAt(c.first.x, c.first.y);
    Tile* second = TileAt(c.second.x, c.second.y);
    const bool row = c.first.y == c.second.y;
    // Coordinates such as 9.5, 10 and 10.5 are exact in floating point, so both distances are
    // exactly 0.5. At the normal spacing of 1.1, rounding could decide the winner instead of the
    // scan order.
    first->transform().position(row ? eng::Vec3{9.5f, 0, 5} : eng::Vec3{10, 0.5f, 5});
    second->transform().position(row ? eng::Vec3{10.5f, 0, 5} : eng::Vec3{10, -0.5f, 5});
    Card& card = *stage->HandCards[0];
    card.transform().SetParent(nullptr, true);
    card.transform().position({10, 0, -0.1f});
    // Without this step the tiles would still report the contacts from before the move.
    Step();  // contacts
    ASSERT_TRUE(first->isCollied()) << c.what;
    ASSERT_TRUE(second->isCollied()) << c.what;
    Tile* chosen = gm->FindAndColoringToNearstTile(card);
    ASSERT_NE(chosen, nullptr) << c.what;
    EXPECT_EQ(chosen->CoordinateInfo, c.first) << c.what;
    EXPECT_EQ(chosen->ColorCover->color(), Highlight(1)) << c.what;
    EXPECT_EQ(second->ColorCover->color(), ColorDefine::GetColor(0)) << c.what;
    // Card and tiles return to their places and one step renews the contacts. Tile (1, 1) is used
    // by both cases, so a leftover touch would carry over.
    card.transform().position(card.FirstPosition);
    first->transform().position(StageManager::TilePosition(3, 3, c.first.x, c.first.y));
    second->transform().position(StageManager::TilePosition(3, 3, c.second.x, c.second.y));
    Step();
  }
}

TEST_F(Targeting, TakenAndBlankTilesAreNeverCandidates) {
  Start({{{"3 _ 0"}, {1}}}, 3, true);
  const eng::Vec3 base = TileAt(0, 0)->transform().position();
  const eng::Vec3 hole = TileAt(1, 0)->transform().position();
  EXPECT_EQ(Aim(*this, {base.x + 0.2f, base.y, 0}), nullptr) << "base card tile and the hole are touched";
  const eng::Color before = TileAt(2, 0)->ColorCover->color();
  // Over the hole's centre the card does not reach the free tile one column to the right, so there
  // is no candidate at all and no colour may change.
  EXPECT_EQ(Aim(*this, {hole.x, hole.y, 0}), nullptr);
  EXPECT_EQ(TileAt(2, 0)->ColorCover->color(), before) << "no tile repainted";
  Release();
  Wait(0.3);
  EXPECT_EQ(stage->HandCards.size(), 1u);
  EXPECT_FALSE(TileAt(2, 0)->isAllocated());
}

TEST_F(Targeting, FirstPlacementOnTheTopLeftTileIsResolved) {
  Start({kOpen3x3}, 3, true);
  Card* card = stage->HandCards[0].get();
  Drag(0, 0, 0);
  // The tile is at z 5 and a placed card at z 0, hence the 5 taken off.
  ExpectNear(card->transform().position(), TileAt(0, 0)->transform().position() * 1.0f - eng::Vec3{0, 0, 5});
  EXPECT_TRUE(card->isUsed());
  EXPECT_TRUE(TileAt(0, 0)->isAllocated());
  EXPECT_EQ(CardAt(0, 0), card);
  EXPECT_EQ(stage->HandCards.size(), 1u);
  EXPECT_EQ(stage->Cards.size(), 2u);
  EXPECT_TRUE(card->GetComponent<CardAutoMove>()->IsOnBoard);
  EXPECT_EQ(gm->LastestNumber(), 1);
  EXPECT_TRUE(gm->IsCardMoving()) << "the resolution ran and put the lock on";
  Wait(0.15);
  EXPECT_FALSE(gm->IsCardMoving()) << "settled without a clear: the lock is off after 0.1 s";
  EXPECT_TRUE(RestartControl()->IsUsable());
  EXPECT_EQ(card->transform().position().z, 0);
  EXPECT_EQ(stage->BoardNumbers()[0][0], 1);
}

TEST_F(Targeting, CardReleasedWhileTheLockIsOnGoesBack) {
  Start({kOpen3x3}, 3, true);
  Card* card = stage->HandCards[0].get();
  Hold(0, TileAt(2, 2)->transform().position());
  ASSERT_TRUE(card->CanMove());
  // The lock goes on after the drag has already accepted the tile, so CanMove is still true. The
  // release has to look at the lock itself and not rely on that earlier answer.
  gm->IsCardMoving(true);
  Release();
  EXPECT_FALSE(card->isUsed());
  EXPECT_TRUE(card->isMoveBack());
  EXPECT_FALSE(TileAt(2, 2)->isAllocated());
  Wait(0.5);
  EXPECT_EQ(card->transform().position(), card->FirstPosition);
  EXPECT_EQ(stage->HandCards.size(), 2u);
}

TEST_F(Targeting, NoEligibleTileAtReleaseSendsTheCardBack) {
  Start({kOpen3x3}, 3, true);
  Card* card = stage->HandCards[0].get();
  Hold(0, TileAt(1, 1)->transform().position());
  ASSERT_TRUE(card->CanMove());
  // Clearing the flags by hand leaves CanMove true with no tile to back it, so the release has to
  // search again. The drag at the end shows that the failed release left the card and the board
  // usable.
  for (auto& col : stage->Tiles)
    for (auto& tile : col) tile->isCollied(false);  // the contacts changed since the last drag frame
  Release();
  EXPECT_FALSE(card->isUsed()) << "may be dragged again";
  EXPECT_TRUE(card->isMoveBack());
  EXPECT_FALSE(gm->IsCardMoving());
  for (auto& col : stage->Tiles)
    for (auto& tile : col) EXPECT_FALSE(tile->isAllocated());
  Wait(0.5);
  EXPECT_EQ(card->transform().position(), card->FirstPosition);
  Drag(0, 1, 1);
  EXPECT_EQ(CardAt(1, 1), card);
}

// A card gliding home across the tile where the player holds another card touches it and
// leaves it again; the held card still touches the tile and is placed there on release.
TEST_F(Targeting, AGlidingCardDoesNotEraseTheHeldCardsTouch) {
  Start({{{"0 0 0"}, {1, 2}}}, 3, true);
  Tile* tile = TileAt(1, 0);
  const eng::Vec3 t = tile->transform().position();
  Card* gliding = stage->HandCards[0].get();
  Card* held = stage->HandCards[1].get();
  // Let go of card 0 three units beyond the tile, on the line from its slot through the
  // tile and over no tile: its way home crosses the tile 0.15 s later.
  const eng::Vec3 slot = gliding->FirstPosition;
  // Dividing dx and dy by len gives the direction from the slot to the tile. Three units further
  // along it, the straight way home leads over the tile's centre.
  const float dx = t.x - slot.x, dy = t.y - slot.y, len = std::sqrt(dx * dx + dy * dy);
  Hold(0, {t.x + dx / len * 3, t.y + dy / len * 3, 0});
  ASSERT_FALSE(gliding->CanMove());
  Release();
  ASSERT_TRUE(gliding->isMoveBack());
  Hold(1, t);
  ASSERT_TRUE(held->CanMove());
  bool crossed = false;
  for (int i = 0; i < 30; ++i) {
    const eng::Vec3 g = gliding->transform().position();
    // Three units in 0.15 s is about 0.33 a frame, so some frame should find the card within 0.17
    // of the centre, well inside 0.3. Without this check the test could pass with no crossing at
    // all.
    crossed = crossed || std::hypot(g.x - t.x, g.y - t.y) < 0.3f;
    Step();
  }
  ASSERT_TRUE(crossed) << "the gliding card went nowhere near the tile";
  ASSERT_FALSE(gliding->isMoveBack()) << "home again";
  // Two cards touched this tile and one has left. If that exit simply cleared the touch, the held
  // card would lose its target and the release below would send it home.
  EXPECT_TRUE(tile->isCollied());
  EXPECT_TRUE(held->CanMove());
  Release();
  EXPECT_TRUE(held->isUsed());
  EXPECT_EQ(CardAt(1, 0), held);
}

}  // namespace
