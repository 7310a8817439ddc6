#include <memory>

#include "game/panels/Hint.h"
#include "game/scenes/GameFixture.h"

namespace {

using HintSlice = GameFixture;

const std::vector<std::string> kOpen5x5(5, "0 0 0 0 0");
// 5 x 5 and eleven cards: some tens of thousands of states before the first clearing line.
const TestLevel kWide{kOpen5x5, {1, 3, 4, 1, 4, 3, 3, 2, 2, 2, 2}, 6};
// A designer's board no search settles within the hint's limits.
const TestLevel kDeep{{"0 0 0 0 0", "0 0 0 0 2", "0 0 0 0 0", "0 0 0 0 0", "0 1 0 0 0"},
                      {3, 2, 4, 2, 2, 1, 4, 4, 2, 3, 1}, 6};

// A clock that moves on `step` ms at each reading.
slice_clock::Clock Ticking(double step) {
  auto now = std::make_shared<double>(0);
  return [now, step] { return *now += step; };
}

}  // namespace

// Taps the control named `name` on `rt`, one frame down and one up.
static void TapControl(eng::Runtime& rt, const char* name) {
  const eng::Vec2 at = *eng::UI::ScreenCenterOf(*rt.Find(name));
  rt.input().Push({eng::PointerEvent::Type::Down, at, 0, true});
  rt.Step(GameFixture::Dt);
  rt.input().Push({eng::PointerEvent::Type::Up, at, 0, true});
  rt.Step(GameFixture::Dt);
}

// A slice lasts as long as its clock allows, whatever the states: with a clock that
// stands still a board of tens of thousands of states is answered in the tap's own frame;
// with one that is out of time at its first reading the same board is still thought over
// twenty frames later.
TEST_F(HintSlice, ASliceEndsWhenItsClockSaysSo) {
  struct Case {
    double tickMs;
    bool answeredAtOnce;
  };
  for (const Case& c : {Case{0, true}, Case{Hint::SliceMs, false}}) {
    SCOPED_TRACE(c.tickMs);
    FreshGame game(*this, {kWide, kWide, kWide}, 3, true);
    Hint* hint = game.rt.Find("Hint")->GetComponent<Hint>();
    hint->Clock = Ticking(c.tickMs);
    TapControl(game.rt, "Hint");
    EXPECT_EQ(hint->Shown().has_value(), c.answeredAtOnce);
    EXPECT_EQ(hint->Thinking(), !c.answeredAtOnce);
    game.Step(20);
    EXPECT_EQ(hint->Thinking(), !c.answeredAtOnce);
  }
}

// However fast the frames come, the search thinks for Hint::ThinkSeconds of game time
// and no longer, then says in its line that it has no hint (not that the board cannot
// clear); the next touch takes the line away.
TEST_F(HintSlice, ABoardItCannotSettleIsGivenUpOnInTimeAndSaysSo) {
  for (const double dt : {1.0 / 30, 1.0 / 60, 1.0 / 120}) {
    SCOPED_TRACE(dt);
    FreshGame game(*this, {kDeep, kDeep, kDeep}, 3, true);
    Hint* hint = game.rt.Find("Hint")->GetComponent<Hint>();
    hint->Clock = Ticking(Hint::SliceMs / 2);  // a few dozen states a frame: the state limit stays far
    TapControl(game.rt, "Hint");
    const double asked = game.rt.clock().time;
    while (hint->Thinking() && game.rt.clock().time - asked < 3 * Hint::ThinkSeconds) game.rt.Step(dt);
    const double thought = game.rt.clock().time - asked;
    EXPECT_GE(thought, Hint::ThinkSeconds - dt);
    EXPECT_LE(thought, Hint::ThinkSeconds + dt);
    EXPECT_FALSE(hint->Shown().has_value());
    ASSERT_TRUE(hint->NoClearShown());
    EXPECT_EQ(hint->Message->text(), Hint::GaveUpText);
    for (auto type : {eng::PointerEvent::Type::Down, eng::PointerEvent::Type::Up}) {
      game.rt.input().Push({type, {5, 5}, 0, true});
      game.rt.Step(dt);
    }
    EXPECT_FALSE(hint->NoClearShown());
  }
}
