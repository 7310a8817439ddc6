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
