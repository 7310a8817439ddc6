#include "game/panels/Undo.h"
#include "game/scenes/GameFixture.h"

namespace {

// The stage as the player sees it: numbers on the board, the hand in deal order with
// each card's place, and the restart control's state.
struct Seen {
  std::vector<std::vector<int>> board;
  std::vector<int> hand;
  std::vector<eng::Vec3> slots;
  bool restartUsable = false;
  bool recommending = false;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
  *out << "board";
  for (auto& row : s.board) {
    *out << " [";
    for (int n : row) *out << " " << n;
    *out << " ]";
  }
  *out << " hand";
  for (size_t i = 0; i < s.hand.size(); ++i) *out << " " << s.hand[i] << "@" << s.slots[i].x << "," << s.slots[i].y;
  *out << " restart " << (s.restartUsable ? "usable" : "off") << (s.recommending ? " recommending" : "");
}

class UndoFixture : public GameFixture {
 public:
  Undo* Control() const { return rt.Find("Undo")->GetComponent<Undo>(); }
  Seen Look() const {
    Seen s{stage->BoardNumbers(), stage->HandNumbers(), {}, RestartControl()->IsUsable(),
           rt.Find("Restart")->GetComponent<ButtonRecommend>()->enabled()};
    for (auto& c : stage->HandCards) s.slots.push_back(c->transform().position());
    return s;
  }
  // Every analytics event and the save file: what an undo must leave alone.
  std::pair<std::vector<std::string>, std::string> Sent() const { return {Analytics(), SaveText()}; }
};

// Cell (1, 1) with a 1 on its left, then a 2 on its right, a 3 above and a 4 below: a 1
// placed there merges once for each, in that order, so the chain has `steps` steps.
TestLevel Chain(int steps) {
  return {{steps >= 3 ? "0 3 0" : "0 0 0", steps >= 2 ? "1 0 2" : "1 0 0", steps >= 4 ? "0 4 0" : "0 0 0"},
          {6, 1},
          2};
}

class UndoChain : public UndoFixture, public ::testing::WithParamInterface<int> {};

// A placement whose chain takes 1 to 4 steps is taken back whole; a second undo reaches
// the level's start; the stage rebuilt by the undo plays the same move to the same end.
TEST_P(UndoChain, TakesBackThePlacementWithItsWholeChain) {
  const int steps = GetParam();
  Start({Chain(steps)}, 3, true);
  const Seen start = Look();
  const auto sent = Sent();
  EXPECT_EQ(Control()->Moves(), 0);
  EXPECT_FALSE(Control()->Usable()) << "nothing to take back";

  Drag(0, 2, 2);  // the 6, touching nothing equal
  Wait(0.5);
  const Seen before = Look();
  ASSERT_TRUE(before.restartUsable);
  ASSERT_TRUE(before.recommending) << "the 6 stays beside whatever the 1 makes: no line clears";
  Drag(0, 1, 1);
  EXPECT_FALSE(Control()->Usable()) << "not while the chain resolves";
  Wait(0.5 * steps + 0.3);
  const Seen after = Look();
  ASSERT_EQ(after.board[1][1], 1 + steps) << "every step merged";
  ASSERT_TRUE(after.recommending) << "an empty hand";
  ASSERT_EQ(Control()->Moves(), 2);
  ASSERT_TRUE(Control()->Usable());

  Press("Undo");
  Step();
  EXPECT_EQ(Look(), before) << steps << " steps";
  EXPECT_EQ(Control()->Moves(), 1);
  EXPECT_TRUE(Pulsing()) << "the recommendation before the move comes back";
  Press("Undo");
  Step();
  EXPECT_EQ(Look(), start) << "the level's start, restart unusable again";
  EXPECT_EQ(Control()->Moves(), 0);
  EXPECT_FALSE(Control()->Usable());
  EXPECT_EQ(Sent(), sent) << "an undo sends and saves nothing";

  Drag(0, 2, 2);  // the same two moves again, on the rebuilt stage
  Wait(0.5);
  Drag(0, 1, 1);
  Wait(0.5 * steps + 0.3);
  EXPECT_EQ(Look(), after);
  EXPECT_TRUE(Pulsing());
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoChain, ::testing::Values(1, 2, 3, 4));

using UndoControl = UndoFixture;

// A recommendation standing before the move comes back with its pulse; the pulse of the
// move taken back goes.
TEST_F(UndoControl, PutsBackTheRestartRecommendation) {
  Start({{{"0 0 0"}, {1, 1, 2}, 3}}, 3, true);
  Drag(0, 0, 0);  // a 1: the other 1 beside it, then the 2, clear
  Wait(0.5);
  ASSERT_FALSE(Pulsing());
  Drag(1, 1, 0);  // the 2 beside it: the last 1 can meet neither
  Wait(0.5);
  ASSERT_TRUE(Pulsing()) << "lost, though a 1 is on the board";
  Press("Undo");
  Step();
  EXPECT_FALSE(Pulsing()) << "the pulse of the move taken back goes";
  Drag(1, 1, 0);
  Wait(0.5);
  ASSERT_TRUE(Pulsing());
  Drag(0, 2, 0);  // the last 1, where it merges with nothing
  Wait(0.5);
  ASSERT_TRUE(Pulsing()) << "the hand played out";
  Press("Undo");
  Step();
  EXPECT_TRUE(RestartControl()->IsUsable());
  EXPECT_TRUE(Pulsing()) << "the recommendation before the move comes back";
  EXPECT_EQ(stage->HandNumbers(), (std::vector<int>{1}));
}

// An undo puts back each tile's kind: the record's kind under a base card that is still
// there, a plain free tile under a card the player placed.
TEST_F(UndoControl, PutsBackEachTileKind) {
  Start({{{"2 0 0", "0 0 0"}, {3, 1, 5}, 3}}, 3, true);
  auto kinds = [&] {
    std::vector<TileType> k;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) k.push_back(TileAt(x, y)->type());
    return k;
  };
  Drag(0, 2, 1);  // the 3, touching nothing equal
  Wait(0.5);
  Drag(0, 0, 1);  // the 1
  Wait(0.5);
  const std::vector<TileType> before = kinds();
  ASSERT_EQ(TileAt(0, 0)->type(), TileType::NO_2);
  ASSERT_EQ(TileAt(2, 1)->type(), TileType::NONE);
  Drag(0, 1, 1);  // the 5
  Wait(0.5);
  Press("Undo");
  Step();
  EXPECT_EQ(kinds(), before);
  for (BoardCoordinate c : {BoardCoordinate{2, 1}, BoardCoordinate{0, 1}})
    EXPECT_EQ(TileAt(c.x, c.y)->ColorCover->color(), ColorDefine::GetColor(0)) << "the tile under a placed card is painted free";
}

// No undo across a clear, a restart or a skip: each starts a stage with nothing to take
// back, and the clear panel keeps it unusable.
TEST_F(UndoControl, EachNewStageStartsWithNothingToTakeBack) {
  const std::vector<TestLevel> levels{{{"1 0 0"}, {2, 1}, 3}, {{"0 0 0"}, {1, 2}, 3}};
  Start(levels, 1, true);
  Drag(0, 2, 0);
  Wait(0.5);
  ASSERT_EQ(Control()->Moves(), 1);
  Press("Restart");
  Wait(0.3);
  EXPECT_EQ(Control()->Moves(), 0) << "after a restart";

  Drag(1, 1, 0);  // the 1 beside the 1: a 2 with the 2 still in hand
  Wait(1);
  ASSERT_EQ(Control()->Moves(), 1);
  Drag(0, 2, 0);  // the 2 beside it: one card left, cleared
  Wait(1);
  ASSERT_TRUE(PanelActive());
  EXPECT_EQ(Control()->Moves(), 2);
  EXPECT_FALSE(Control()->Usable()) << "not on the clear panel";
  const auto sent = Sent();
  Control()->TakeBack();
  EXPECT_EQ(stage->BoardNumbers(), (std::vector<std::vector<int>>{{0, 0, 3}})) << "a refused undo changes nothing";
  EXPECT_EQ(Sent(), sent);

  Wait(3);
  Tap({360, 400});
  Wait(1);
  ASSERT_EQ(Data::GameData->CurrentLevel, 2);
  EXPECT_EQ(Control()->Moves(), 0) << "on the next level";
  Drag(0, 0, 0);
  Wait(0.5);
  ASSERT_EQ(Control()->Moves(), 1);
  Press("SKIP");
  Wait(0.5);
  EXPECT_EQ(Control()->Moves(), 0) << "after a skip";
}

}  // namespace
