#include <gtest/gtest.h>

#include "e2e/support/RunTessora.h"
#include "game/rules/ClearingMove.h"

namespace {

// 3 x 3 with two base cards and a hand of four; some orders clear it, many do not.
const char* kOpen = ",1,3,3,4,1,1,2,3\n,0,0,0,0,0\n,0,2,0,0,0\n,0,0,1,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n";
// 3 x 1, hand 1, 1, 2: the two 1s on the two ends leave no way to clear.
const char* kRow = ",1,1,3,3,1,1,2\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n";
// 5 x 5 and eleven cards: some tens of thousands of states before the first clearing line.
const char* kWide = ",1,5,5,6,1,3,4,1,4,3,3,2,2,2,2\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n";
const std::string kReach = "wait 6\npress SKIP\nwait 1\npress SKIP\nwait 1\n";

RunResult Play(const std::string& dir, const std::string& script) {
  RunResult r = RunWithTable(dir, script);
  EXPECT_EQ(r.status, 0) << r.err;
  return r;
}

}  // namespace

// Following the hint, move after move, clears the level; each hint is a card still in
// the hand and a free cell, and a touch anywhere takes it away.
TEST(Hint, FollowingTheHintsClearsTheLevel) {
  std::string played;  // the drags taken so far, replayed from a fresh start each time
  auto fresh = [](int run) {
    const std::string dir = FreshDir("hint-follow-" + std::to_string(run));
    WriteFile(dir + "/LevelDesign.csv", ThreeLevelTable(kOpen));
    return dir;
  };
  for (int move = 0; move < 4; ++move) {
    const std::string dir = fresh(move);
    RunResult r = Play(dir, kReach + played + "press Hint\ndump\ntap 5 5\ndump\n");
    ASSERT_EQ(r.dumps.size(), 2u) << r.out;
    const auto& d = r.dumps[0];
    ASSERT_EQ(d["level"], 3);
    ASSERT_FALSE(d["clearPanel"]["active"]) << "cleared before the hand was empty";
    ASSERT_TRUE(d["hint"]["move"].is_object()) << "move " << move << ": " << d["hint"].dump();
    EXPECT_EQ(d["hint"]["message"], "");
    const int hand = d["hint"]["move"]["hand"], x = d["hint"]["move"]["cell"][0], y = d["hint"]["move"]["cell"][1];
    ASSERT_LT(hand, int(d["hand"].size()));
    EXPECT_EQ(d["hint"]["move"]["number"], d["hand"][size_t(hand)]);
    EXPECT_EQ(d["board"][size_t(y)][size_t(x)], 0) << "a free cell";
    EXPECT_TRUE(r.dumps[1]["hint"]["move"].is_null()) << "the next touch hides the hint";
    played += "drag " + std::to_string(hand) + " " + std::to_string(x) + " " + std::to_string(y) + "\nwait 3\n";
  }
  RunResult end = Play(fresh(4), kReach + played + "dump\npress Hint\ndump\n");
  ASSERT_EQ(end.dumps.size(), 2u);
  EXPECT_TRUE(end.dumps[0]["clearPanel"]["active"]);
  EXPECT_FALSE(end.dumps[0]["hint"]["usable"]) << "not while the clear panel shows";
  EXPECT_TRUE(end.dumps[1]["hint"]["move"].is_null());
}

// With no clearing line left, one line says so and points at Restart; the restart
// pulse keeps its own rule and is not stopped by the hint coming or going.
TEST(Hint, ADeadBoardSaysSoAndPointsAtRestart) {
  const std::string dir = FreshDir("hint-dead");
  WriteFile(dir + "/LevelDesign.csv", ThreeLevelTable(kRow));
  RunResult r = Play(dir, kReach + "drag 0 0 0\nwait 1\ndrag 0 2 0\nwait 1\npress Hint\ndump\ntap 5 5\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.out;
  const auto& d = r.dumps[0];
  ASSERT_EQ(d["board"], nlohmann::json::array({nlohmann::json::array({1, 0, 1})}));
  EXPECT_TRUE(d["hint"]["move"].is_null());
  const std::string message = d["hint"]["message"];
  EXPECT_NE(message.find("Restart"), std::string::npos) << message;
  EXPECT_TRUE(d["restart"]["pulsing"]) << "no hand number on the board";
  EXPECT_TRUE(d["restart"]["usable"]);
  EXPECT_EQ(r.dumps[1]["hint"]["message"], "") << "the next touch hides the line";
  EXPECT_TRUE(r.dumps[1]["restart"]["pulsing"]);
}

// Unusable during the boot fade and while a merge chain runs: a tap then shows nothing.
TEST(Hint, UnusableDuringTheBootFadeAndAMergeChain) {
  const std::string dir = FreshDir("hint-busy");
  WriteFile(dir + "/LevelDesign.csv", ThreeLevelTable(kRow));
  // 1 on (1, 0), then 1 on (0, 0): the second merges for 0.5 s after its release.
  RunResult r = Play(dir, "wait 2.5\npress Hint\ndump\nwait 3.5\npress SKIP\nwait 1\npress SKIP\nwait 1\n"
                             "drag 0 1 0\nwait 1\ndrag 0 0 0\npress Hint\ndump\nwait 2\ndump\npress Hint\ndump\n");
  ASSERT_EQ(r.dumps.size(), 4u) << r.out;
  EXPECT_EQ(r.dumps[0]["scene"], nlohmann::json::array({"boot", "game"}));
  EXPECT_FALSE(r.dumps[0]["hint"]["usable"]);
  EXPECT_TRUE(r.dumps[0]["hint"]["move"].is_null());
  EXPECT_TRUE(r.dumps[1]["isCardMoving"]);
  EXPECT_FALSE(r.dumps[1]["hint"]["usable"]);
  EXPECT_TRUE(r.dumps[1]["hint"]["move"].is_null());
  EXPECT_EQ(r.dumps[1]["hint"]["message"], "");
  EXPECT_TRUE(r.dumps[2]["hint"]["usable"]) << "usable again once the board has settled";
  EXPECT_TRUE(r.dumps[3]["hint"]["move"].is_object());
}

// A board that needs many states is searched a slice a frame: the game steps on while the
// control shows it is thinking, a touch cancels the search, and asked again the hint
// comes with the move the search gives in one go.
TEST(Hint, AHardBoardIsThoughtOverFramesAndATouchCancelsIt) {
  const std::string dir = FreshDir("hint-hard");
  WriteFile(dir + "/LevelDesign.csv", ThreeLevelTable(kWide));
  RunResult r = Play(dir, kReach + "press Hint\ndump\nframes 3\ndump\ntap 5 5\nframes 40\ndump\n"
                                   "press Hint\nframes 120\ndump\n");
  ASSERT_EQ(r.dumps.size(), 4u) << r.out;
  const auto& asked = r.dumps[0];
  ASSERT_EQ(asked["level"], 3);
  EXPECT_TRUE(asked["hint"]["thinking"]) << asked["hint"].dump();
  EXPECT_TRUE(asked["hint"]["move"].is_null());
  EXPECT_TRUE(r.dumps[1]["hint"]["thinking"]);
  EXPECT_GT(r.dumps[1]["frame"].get<long>(), asked["frame"].get<long>()) << "frames go on while it thinks";
  EXPECT_FALSE(r.dumps[2]["hint"]["thinking"]) << "the touch cancels the search";
  EXPECT_TRUE(r.dumps[2]["hint"]["move"].is_null()) << "and nothing comes of it later";
  const auto& answered = r.dumps[3]["hint"];
  EXPECT_FALSE(answered["thinking"]);
  ASSERT_TRUE(answered["move"].is_object()) << answered.dump();

  BoardState board(5, 5);
  board.Hand = {1, 3, 4, 1, 4, 3, 3, 2, 2, 2, 2};
  const auto whole = NextClearingMove(board);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(answered["move"]["hand"], whole->handIndex);
  EXPECT_EQ(answered["move"]["number"], whole->number);
  EXPECT_EQ(answered["move"]["cell"], nlohmann::json::array({whole->cell.x, whole->cell.y}));
}
