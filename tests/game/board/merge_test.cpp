/*
 * Drops hand cards through simulated pointer input in a running scene and checks how the resulting
 * merges play out over time. A drop takes all side neighbours equal to the card at once, raises it
 * by their count, then looks again with the new number. The first two tests sample numbers and
 * freed cells at chosen times, the next two follow the same chain by events and by state dump, and
 * the last compares the settled board with the instant rules. Each check depends on frames counted
 * from the release, so a changed animation time moves many expectations together.
 */
#include "game/rules/Rules.h"
#include "game/scenes/GameFixture.h"
#include "engine/time/Time.h"
#include "game/scenes/GameSceneState.h"

namespace {

using Merge = GameFixture;

// 2 placed at (1, 1) with a 2 on its left and a 3 below it; a 1 stays in the hand.
TEST_F(Merge, WorkedChainEndsWithFourAndTheTrailingNumber) {
  // The single record also serves level 3, which shows no tutorial hand. The 1 left in the hand
  // keeps the final lone 4 from being a clear, which would hold the lock on.
  Start({{{"0 0 0", "2 0 0", "0 3 0"}, {2, 1}}}, 3, true);
  // These references read null once their object is destroyed, which is how the end of each glide
  // is seen below; a plain pointer would dangle.
  eng::Ref<eng::GameObject> left(&CardAt(0, 1)->gameObject());
  eng::Ref<eng::GameObject> below(&CardAt(1, 2)->gameObject());
  // The list holds hand cards too: two on the board and two in the hand make 4, then 3 after the
  // first step and 2 after the second.
  const size_t cardsBefore = stage->Cards.size();
  Card* placed = stage->HandCards[0].get();
  Drag(0, 1, 1);  // the release frame is time 0
  ASSERT_EQ(CardAt(1, 1), placed);
  EXPECT_EQ(stage->Cards.size(), cardsBefore - 1) << "the left 2 left the list at once";
  EXPECT_FALSE(TileAt(0, 1)->isAllocated()) << "its cell is free at once";
  EXPECT_EQ(left->GetComponent<Card>()->Label()->text(), "") << "it glides without a number";
  EXPECT_FALSE(RestartControl()->IsUsable());
  // The number rises 0.3 s into a step, so at 0.25 s the survivor must still show its old 2.
  Wait(0.25);
  EXPECT_EQ(placed->Number(), 2);
  Wait(0.1);  // 0.35 s
  EXPECT_EQ(placed->Number(), 3);
  EXPECT_EQ(gm->LastestNumber(), 2);
  EXPECT_NE(left.get(), nullptr);
  Wait(0.1);  // 0.45 s
  EXPECT_EQ(left.get(), nullptr) << "destroyed 0.4 s after the step began";
  EXPECT_NE(below.get(), nullptr);
  Wait(0.1);  // 0.55 s: the second step has started
  EXPECT_EQ(stage->Cards.size(), cardsBefore - 2);
  EXPECT_FALSE(TileAt(1, 2)->isAllocated());
  // The second step starts at 0.5 s and raises the card at 0.8 s. LastestNumber still holds 2 here
  // and moves to 3 later, so it ends on the number before the last merge, not on the 4 shown.
  Wait(0.3);  // 0.85 s
  EXPECT_EQ(placed->Number(), 4);
  EXPECT_EQ(gm->LastestNumber(), 2);
  EXPECT_TRUE(gm->IsCardMoving());
  Wait(0.2);  // 1.05 s
  EXPECT_EQ(placed->Number(), 4);
  EXPECT_EQ(gm->LastestNumber(), 3);
  EXPECT_EQ(below.get(), nullptr);
  EXPECT_EQ(stage->Cards.size(), cardsBefore - 2);
  EXPECT_EQ(stage->BoardNumbers(), (std::vector<std::vector<int>>{{0, 0, 0}, {0, 4, 0}, {0, 0, 0}}));
  EXPECT_FALSE(gm->IsMerging());
  // The board settled at 1.0 s and the lock goes off 0.1 s later, so 1.2 s is past both.
  Wait(0.15);
  EXPECT_FALSE(gm->IsCardMoving());
  EXPECT_TRUE(RestartControl()->IsUsable());
}

// Boards where the drop merges once or not at all. A second hand card in each row prevents a
// clear, so the lock can be expected off at the end.
TEST_F(Merge, OneStepCases) {
  struct Case {
    const char* what;
    TestLevel level;
    BoardCoordinate at;
    std::vector<std::vector<int>> board;  // settled
    int shown;                            // on the placed card 0.35 s after the release
  } cases[] = {
      {"3 between two 3s shows 5", {{"3 0 3", "0 0 0"}, {3, 1}}, {1, 0}, {{0, 5, 0}, {0, 0, 0}}, 5},
      {"four 5s give 9", {{"0 5 0", "5 0 5", "0 5 0"}, {5, 1}}, {1, 1}, {{0, 0, 0}, {0, 9, 0}, {0, 0, 0}}, 9},
      {"a diagonal 4 does not merge", {{"4 0", "0 0"}, {4, 1}}, {1, 1}, {{4, 0}, {0, 4}}, 4},
      {"equal neighbours unlike the card stay", {{"2 0 2", "0 0 0"}, {3, 1}}, {1, 0}, {{2, 3, 2}, {0, 0, 0}}, 3},
      {"a base card on the left edge merges", {{"1 0", "_ 0"}, {1, 2}}, {1, 0}, {{0, 2}, {-1, 0}}, 2},
  };
  for (const auto& c : cases) {
    FreshGame game(*this, {c.level}, 3, true);
    eng::Runtime& local = game.rt;
    auto* s = local.Find("GameManager")->GetComponent<StageManager>();
    auto* g = local.Find("GameManager")->GetComponent<GameManager>();
    Card* card = s->HandCards[0].get();
    // Tiles are indexed by column then row, while the board tables in the cases are written row
    // first.
    const eng::Vec3 tile = s->Tiles[size_t(c.at.x)][size_t(c.at.y)]->transform().position();
    auto screen = [](eng::Vec3 w) {
      const eng::Vec3 p = eng::Camera::main()->WorldToScreenPoint(w);
      return eng::Vec2{p.x, p.y};
    };
    local.input().Push({eng::PointerEvent::Type::Down, screen(card->transform().position()), 0, true});
    local.Step(Dt);
    const eng::Vec2 to = screen(tile);
    // The held card rides HoldOffset above the pointer, so the pointer stops that far below the
    // tile to put the card itself on it.
    local.input().Push({eng::PointerEvent::Type::Move, {to.x, to.y - Card::HoldOffset}, 0, true});
    for (int i = 0; i < 3; ++i) local.Step(Dt);
    local.input().Push({eng::PointerEvent::Type::Up, {to.x, to.y - Card::HoldOffset}, 0, true});
    local.Step(Dt);
    ASSERT_TRUE(card->isUsed()) << c.what;
    // Frame 21 lies between the raise at frame 18 and the end of the step at frame 30.
    for (int i = 0; i < 21; ++i) local.Step(Dt);  // 0.35 s
    EXPECT_EQ(card->Number(), c.shown) << c.what;
    // 81 frames after the release, a single step has settled (30) and the lock is off (36).
    for (int i = 0; i < 60; ++i) local.Step(Dt);
    EXPECT_EQ(s->BoardNumbers(), c.board) << c.what;
    EXPECT_FALSE(g->IsCardMoving()) << c.what;
    for (int x = 0; x < s->CurrentLevelData->Col; ++x)
      for (int y = 0; y < s->CurrentLevelData->Row; ++y) {
        const Tile* t = s->Tiles[size_t(x)][size_t(y)].get();
        const int n = c.board[size_t(y)][size_t(x)];
        // A hole is written -1 and is expected to count as allocated just like a card; 0 alone
        // means a free cell.
        EXPECT_EQ(t->isAllocated(), n != 0) << c.what << " at " << x << "," << y;
        if (n == 0) EXPECT_EQ(t->type(), TileType::NONE) << c.what << ": a freed cell is a plain free tile";
      }
  }
}

// The referee's events over the worked chain, frame for frame from the release: the
// survivor shows 3 at +18 and 4 at +48, the board settles at +60 with no 1 on it to play
// onto, and the lock goes off at +66.
TEST_F(Merge, TheChainsEventsComeOnTheirFrames) {
  Start({{{"0 0 0", "2 0 0", "0 3 0"}, {2, 1}}}, 3, true);
  std::vector<std::string> heard;
  long releaseFrame = 0;
  auto at = [&](const std::string& what) {
    heard.push_back("+" + std::to_string(long(eng::Time::frameCount()) - releaseFrame) + " " + what);
  };
  RefereeEvents& on = gm->Events;
  // The release frame is stored before the entry is written, so the placement itself reads +0 and
  // later events count from it.
  on.Placed.Subscribe([&](BoardCoordinate c, int32_t n) {
    releaseFrame = long(eng::Time::frameCount());
    at("placed " + std::to_string(n) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
  });
  on.Merged.Subscribe([&](int32_t n, bool chained) { at("merged " + std::to_string(n) + (chained ? " chained" : "")); });
  on.Settled.Subscribe([&] { at("settled"); });
  on.RestartRecommended.Subscribe([&] { at("restart recommended"); });
  // No clear is due with a 1 still in the hand; one raised by mistake would add an entry and fail
  // the exact comparison.
  on.Cleared.Subscribe([&](int32_t, bool) { at("cleared"); });
  long lockOff = -1;
  afterStep = [&] {
    // Keeps the first frame with the lock off. Before the drop the lock is off as well, so frames
    // are ignored until releaseFrame is set.
    if (lockOff < 0 && releaseFrame > 0 && !gm->IsCardMoving()) lockOff = long(eng::Time::frameCount()) - releaseFrame;
  };
  Drag(0, 1, 1);
  Wait(1.5);
  // A step lasts 30 frames and raises at its 18th: 0 + 18 = 18, 30 + 18 = 48, and two steps end at
  // 60.
  EXPECT_EQ(heard, (std::vector<std::string>{"+0 placed 2 at 1,1", "+18 merged 3", "+48 merged 4 chained", "+60 settled",
                                             "+60 restart recommended"}));
  EXPECT_EQ(lockOff, 66);
}

// The dump reads the model: from the release on it shows the settled board, never one the
// rules would not reach (a survivor not yet raised beside cells already freed), and says
// that the picture is still catching up until the board's settled check.
TEST_F(Merge, TheDumpOnEveryFrameOfAChainShowsTheSettledBoard) {
  struct Case {
    const char* what;
    TestLevel level;  // hand card 0 is placed
    BoardCoordinate at;
    const char* board;
    const char* hand;
    int frames;  // from the release to the settled check
  } cases[] = {
      {"a last merge that clears", {{"1 0"}, {1}}, {1, 0}, "[[0,2]]", "[]", 30},
      {"the worked chain", {{"0 0 0", "2 0 0", "0 3 0"}, {2, 1}}, {1, 1}, "[[0,0,0],[0,4,0],[0,0,0]]", "[1]", 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshGame game(*this, {c.level}, 3, true);
    eng::Runtime& local = game.rt;
    auto* s = local.Find("GameManager")->GetComponent<StageManager>();
    Card* card = s->HandCards[0].get();
    auto screen = [](eng::Vec3 w) {
      const eng::Vec3 p = eng::Camera::main()->WorldToScreenPoint(w);
      return eng::Vec2{p.x, p.y};
    };
    const eng::Vec2 to = screen(s->Tiles[size_t(c.at.x)][size_t(c.at.y)]->transform().position());
    local.input().Push({eng::PointerEvent::Type::Down, screen(card->transform().position()), 0, true});
    local.Step(Dt);
    local.input().Push({eng::PointerEvent::Type::Move, {to.x, to.y - Card::HoldOffset}, 0, true});
    for (int i = 0; i < 3; ++i) local.Step(Dt);
    local.input().Push({eng::PointerEvent::Type::Up, {to.x, to.y - Card::HoldOffset}, 0, true});
    local.Step(Dt);  // the release frame
    ASSERT_TRUE(card->isUsed());
    int animated = 0;
    // Runs ten frames past the settled check, so a flag that stays on too long makes the count too
    // high.
    for (int frame = 0; frame < c.frames + 10; ++frame) {
      eng::Json::Value dump = eng::Json::Value::object();
      GameSceneState::ExtendDump(dump);
      EXPECT_EQ(dump["board"], eng::Json::Parse(c.board)) << "frame " << frame;
      EXPECT_EQ(dump["hand"], eng::Json::Parse(c.hand)) << "frame " << frame;
      // Adds 1 for a frame that reports animating. In the clearing case this must stop at frame 30
      // even though a clear leaves the card lock on.
      animated += dump["animating"] == true;
      local.Step(Dt);
    }
    EXPECT_EQ(animated, c.frames) << "animating from the release to the settled check";
  }
}

// The referee's timed chain and the rules' instant one are two walks of the same rule:
// a board dragged through the real scene settles where Rules::ResolvePlacement says.
TEST_F(Merge, RefereeChainAgreesWithTheRules) {
  struct Case {
    const char* what;
    TestLevel level;  // hand card 0 is placed
    BoardCoordinate at;
  } cases[] = {
      {"one step", {{"1 0"}, {1, 5}}, {1, 0}},
      {"a chain of two", {{"0 1 0", "2 0 0"}, {1, 5}}, {1, 1}},
      {"a chain of three", {{"0 1 0", "2 0 3"}, {1, 5}}, {1, 1}},
      {"a chain of four", {{"0 1 0", "2 0 3", "0 4 0"}, {1, 5}}, {1, 1}},
      {"base cards among holes", {{"_ 2 _", "0 0 0", "_ 3 _"}, {2, 5}}, {1, 1}},
      {"three equal neighbours in one step", {{"3 0 3", "0 3 0"}, {3, 5}}, {1, 0}},
      {"two at once, then one", {{"2 0 2", "0 4 0"}, {2, 5}}, {1, 0}},
      {"a merged number that matches nothing", {{"6 0 2"}, {6, 5}}, {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshGame game(*this, {c.level}, 3, true);
    eng::Runtime& local = game.rt;
    auto* s = local.Find("GameManager")->GetComponent<StageManager>();
    // Taken before the drag and then played by the rules, this copy becomes the expected result;
    // taken later it would already hold the scene's own move.
    BoardState expected = s->Board();
    const Rules::Placement rules = Rules::PlayHandCard(expected, 0, c.at);

    Card* card = s->HandCards[0].get();
    auto screen = [](eng::Vec3 w) {
      const eng::Vec3 p = eng::Camera::main()->WorldToScreenPoint(w);
      return eng::Vec2{p.x, p.y};
    };
    const eng::Vec2 to = screen(s->Tiles[size_t(c.at.x)][size_t(c.at.y)]->transform().position());
    local.input().Push({eng::PointerEvent::Type::Down, screen(card->transform().position()), 0, true});
    local.Step(Dt);
    local.input().Push({eng::PointerEvent::Type::Move, {to.x, to.y - Card::HoldOffset}, 0, true});
    for (int i = 0; i < 3; ++i) local.Step(Dt);
    local.input().Push({eng::PointerEvent::Type::Up, {to.x, to.y - Card::HoldOffset}, 0, true});
    // 180 frames are 3 s. The longest case goes 1, 2, 3, 4, 5 in four steps of 0.5 s, which leaves
    // a second to spare.
    for (int i = 0; i < 180; ++i) local.Step(Dt);  // four steps take 2 s

    ASSERT_TRUE(card->isUsed());
    EXPECT_EQ(card->Number(), rules.finalNumber);
    const BoardState settled = s->Board();
    // Comparing cell by cell first lets a failure name its coordinate, which the whole-board
    // comparison after it does not.
    for (int x = 0; x < expected.Col(); ++x)
      for (int y = 0; y < expected.Row(); ++y) {
        EXPECT_EQ(settled.IsBlank({x, y}), expected.IsBlank({x, y})) << x << "," << y;
        EXPECT_EQ(settled.Number({x, y}), expected.Number({x, y})) << x << "," << y;
      }
    EXPECT_EQ(settled, expected);
    EXPECT_EQ(s->Cards.size(), size_t(expected.CardsInPlay())) << "merged cards left the list";
  }
}

}  // namespace
