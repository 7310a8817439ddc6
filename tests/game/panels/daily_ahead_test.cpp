#include <memory>

#include "game/panels/Daily.h"
#include "game/rules/DailyLevel.h"
#include "game/scenes/GameFixture.h"

namespace {

// A clock that moves on `step` ms at each reading.
slice_clock::Clock Ticking(double step) {
  auto now = std::make_shared<double>(0);
  return [now, step] { return *now += step; };
}

class DailyAhead : public GameFixture {
 protected:
  // The game scene at level 3, its daily's slices ending at their first reading (one
  // step of the making a frame), from the scene's first frame on.
  Daily* BootWithSlowMaking() {
    WriteTable({kLevel, kLevel, kLevel});
    WriteSave(3, true);
    rt.RegisterScene(1, "game", [this] { BuildGameScene(rt); });
    rt.LoadScene(1);
    Daily* daily = rt.Find("Daily")->GetComponent<Daily>();
    daily->Clock = Ticking(Daily::SliceMs);
    Step();
    gm = rt.Find("GameManager")->GetComponent<GameManager>();
    stage = rt.Find("GameManager")->GetComponent<StageManager>();
    return daily;
  }
  // The board as the stage holds it, and the day's puzzle as the generator makes it.
  static std::vector<int32_t> Hand(StageManager& s) { return s.Board().Hand; }
  static LevelData Today() { return DailyLevel::Make(*DailyLevel::Date::Parse("2026-03-01")).level; }

  const TestLevel kLevel{{"0 0", "2 0"}, {1, 1}, 3};
};

}  // namespace

// Today's puzzle is made a slice a frame from the game's start, before anyone asks; once
// made, a tap on Daily opens it in the tap's own frame, and no frame makes it again.
TEST_F(DailyAhead, TodaysPuzzleIsMadeAheadAndOpensInTheTapsFrame) {
  Daily* daily = BootWithSlowMaking();
  EXPECT_FALSE(daily->Ready()) << "one step of the making in the first frame";
  EXPECT_TRUE(daily->DumpValue()["board"].is_null()) << "the dump makes nothing itself";
  int frames = 1;
  for (; !daily->Ready() && frames < 5000; ++frames) Step();
  ASSERT_TRUE(daily->Ready());
  EXPECT_GT(frames, 3) << "made over frames, not at once";
  Wait(5);  // the level's start is over
  daily->Clock = [] {
    ADD_FAILURE() << "the puzzle made once is made again";
    return 0.0;
  };
  Press("Daily");
  EXPECT_TRUE(daily->InPlay());
  const LevelData today = Today();
  EXPECT_EQ(daily->DumpValue()["hand"], today.CardNum);
  Wait(1);
  EXPECT_EQ(Hand(*stage), today.CardNum) << "the stage is the daily's";
}

// A tap that comes before the puzzle is made opens it in the frame its making ends; a
// second tap before then takes the first back, and nothing opens.
TEST_F(DailyAhead, ATapBeforeItIsMadeOpensItOnceItIs) {
  for (const bool tapAgain : {false, true}) {
    SCOPED_TRACE(tapAgain);
    FreshGame game(*this, {kLevel, kLevel, kLevel}, 3, true);
    Daily* daily = game.rt.Find("Daily")->GetComponent<Daily>();
    daily->Clock = Ticking(Daily::SliceMs);
    ASSERT_FALSE(daily->Ready()) << "made in the first frame by the run's own clock";
    for (int i = 0; i < 600 && !daily->Usable(); ++i) game.Step();  // the level's start
    ASSERT_TRUE(daily->Usable());
    ASSERT_FALSE(daily->Ready()) << "the making goes on a step a frame";
    daily->Toggle();
    if (tapAgain) daily->Toggle();
    EXPECT_FALSE(daily->InPlay());
    int frames = 0;
    while (!daily->Ready() && frames++ < 5000) {
      EXPECT_FALSE(daily->InPlay());
      game.Step();
    }
    ASSERT_TRUE(daily->Ready());
    EXPECT_EQ(daily->InPlay(), !tapAgain) << "in the frame the making ended";
  }
}
