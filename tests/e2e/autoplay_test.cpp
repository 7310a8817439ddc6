#include <gtest/gtest.h>

#include "e2e/support/RunTessora.h"

// The runner plays the first ten shipped levels with the solver through real drags and
// the clear panel; the save, the level and the order of the level events show it.
TEST(Autoplay, PlaysTheFirstTenShippedLevels) {
  const std::string dir = FreshDir("autoplay");
  RunResult r = RunScript(dir, "dump\n", {"--autoplay", "10", "--seed", "7", "--clock", "2026-05-01 10:00:00"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u) << r.out;
  const auto& d = r.dumps[0];
  EXPECT_EQ(d["level"], 11);
  ASSERT_TRUE(d["save"].is_object());
  EXPECT_EQ(d["save"]["CurrentLevel"], 11);
  EXPECT_EQ(d["save"]["CurrentLevelStartDataSend"], true);
  std::vector<std::string> levelEvents;
  for (const auto& e : d["events"])
    if (e[0] == "analytics" && e[1].get<std::string>().rfind("level_", 0) == 0) levelEvents.push_back(e[1]);
  std::vector<std::string> expected;
  for (int level = 1; level <= 10; ++level) {
    expected.push_back("level_" + std::to_string(level) + "_s");
    expected.push_back("level_" + std::to_string(level) + "_c");
  }
  expected.push_back("level_11_s");
  EXPECT_EQ(levelEvents, expected);
  bool cleared = false;
  for (const auto& l : d["log"]) cleared |= l == "autoplay: cleared 10 of 10 levels";
  EXPECT_TRUE(cleared) << d["log"].dump();
}

// --level opens the level asked for, not the saved one, and the save moves on to it as
// on any new level: its start is reported once and saved.
TEST(Autoplay, LevelOptionOpensThatLevelAndTheSaveFollows) {
  const std::string dir = FreshDir("level-option");
  RunResult first = RunScript(dir, "wait 3\ndump\n", {"--level", "5"});
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.dumps.size(), 1u) << first.out;
  EXPECT_EQ(first.dumps[0]["level"], 5);
  EXPECT_EQ(first.dumps[0]["save"]["CurrentLevel"], 5);
  EXPECT_EQ(first.dumps[0]["save"]["CurrentLevelStartDataSend"], true);
  bool started = false;
  for (const auto& e : first.dumps[0]["events"]) started |= e[0] == "analytics" && e[1] == "level_5_s";
  EXPECT_TRUE(started);
  // The next start without the option goes on from the save.
  RunResult again = RunScript(dir, "wait 3\ndump\n");
  ASSERT_EQ(again.dumps.size(), 1u) << again.out;
  EXPECT_EQ(again.dumps[0]["level"], 5);
  // A level below 1 is a bad command line.
  RunResult bad = RunScript(FreshDir("level-option-bad"), "dump\n", {"--level", "-2"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--level"), std::string::npos) << bad.err;
}
