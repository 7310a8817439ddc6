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

// Past the table's end the runner goes through the end-of-table panel as a player does,
// and plays on from the first record: five levels of a two-record table all clear.
TEST(Autoplay, GoesOnThroughTheEndOfTheTable) {
  const std::string dir = FreshDir("autoplay-table-end");
  WriteFile(dir + "/LevelDesign.csv", "caption\nlevel 1\n,1,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,\n"
                                      "level 2\n,2,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,");
  WriteFile(dir + "/s.txt", "dump\n");
  RunResult r = RunTessora({"--headless", "--autoplay", "5", "--script", dir + "/s.txt", "--data-dir", dir + "/data",
                            "--resources", dir});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u) << r.out;
  const auto& d = r.dumps[0];
  EXPECT_EQ(d["level"], 6);
  EXPECT_FALSE(d["tableEnd"]["active"]);
  std::vector<std::string> cleared;
  for (const auto& e : d["events"])
    if (e[0] == "analytics" && e[1].get<std::string>().size() > 2 && e[1].get<std::string>().substr(e[1].get<std::string>().size() - 2) == "_c")
      cleared.push_back(e[1]);
  EXPECT_EQ(cleared, (std::vector<std::string>{"level_1_c", "level_2_c", "level_3_c", "level_4_c", "level_5_c"}));
  bool all = false;
  for (const auto& l : d["log"]) all |= l == "autoplay: cleared 5 of 5 levels";
  EXPECT_TRUE(all) << d["log"].dump();
}

// A level the solver finds no line for is skipped at once: a restart would bring back
// the same start and the same search (on a board the state limit stops, seconds more).
TEST(Autoplay, SkipsALevelWithNoLineWithoutSearchingItAgain) {
  const std::string dir = FreshDir("autoplay-no-line");
  // Level 1 cannot clear (a 2 never meets the 1); level 2 clears.
  WriteFile(dir + "/LevelDesign.csv", "caption\nlevel 1\n,1,1,3,3,1\n,2,0,0,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,\n"
                                      "level 2\n,2,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,");
  WriteFile(dir + "/s.txt", "dump\n");
  RunResult r = RunTessora({"--headless", "--autoplay", "2", "--script", dir + "/s.txt", "--data-dir", dir + "/data",
                            "--resources", dir});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u) << r.out;
  std::vector<std::string> autoplay;
  for (const auto& l : r.dumps[0]["log"])
    if (l.get<std::string>().rfind("autoplay:", 0) == 0) autoplay.push_back(l);
  EXPECT_EQ(autoplay, (std::vector<std::string>{"autoplay: level 1: no line clears it",
                                                "autoplay: level 1 not cleared; skipping it",
                                                "autoplay: cleared 1 of 2 levels"}));
}
