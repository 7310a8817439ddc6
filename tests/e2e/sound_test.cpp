#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/support/RunTessora.h"

namespace {

// Three copies of a 2 x 2 level: the one hand card placed on (0, 0) absorbs the 1 beside
// it, becomes 2 and then absorbs the 2 below it: a merge, a chain and the clear.
const char* kChain = ",1,2,2,3,1\n,0,1,0,0,0\n,2,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n";

// Reaches level 3 (two skips: two control taps), plays the move, lets it settle.
const char* kPlay = "wait 6\npress SKIP\nwait 1\npress SKIP\nwait 1\ndump\ndrag 0 0 0\nwait 3\ndump\n";

std::vector<std::string> Sounds(const nlohmann::json& dump) { return dump["sounds"].get<std::vector<std::string>>(); }

}  // namespace

// Every sound of a move in order, the merge's pitch named by the number reached, and
// headless runs open no device (nothing in the log about one).
TEST(Sound, AMoveIsHeardFromPickUpToClear) {
  const std::string dir = FreshDir("sound-move");
  WriteFile(dir + "/LevelDesign.csv", ThreeLevelTable(kChain));
  RunResult r = RunWithTable(dir, kPlay);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 2u) << r.out;
  ASSERT_EQ(r.dumps[0]["level"], 3);
  EXPECT_EQ(Sounds(r.dumps[0]), (std::vector<std::string>{"tap", "tap"}));
  EXPECT_TRUE(r.dumps[1]["clearPanel"]["active"]);
  EXPECT_EQ(Sounds(r.dumps[1]),
            (std::vector<std::string>{"tap", "tap", "pickup", "place", "merge 2", "merge 3", "chain", "clear"}));
  for (const auto& line : r.dumps[1]["log"]) EXPECT_EQ(line.get<std::string>().find("sound"), std::string::npos) << line;
}

// The switch is kept in a settings file of its own; the save keeps its ten keys, and the
// next start stays silent.
TEST(Sound, TheSwitchSilencesTheGameAndIsKeptBesideTheSave) {
  const std::string dir = FreshDir("sound-switch");
  WriteFile(dir + "/LevelDesign.csv", ThreeLevelTable(kChain));
  RunResult off = RunWithTable(dir, "wait 6\npress Sound\nwait 0.5\ndump\n");
  ASSERT_EQ(off.status, 0) << off.err;
  ASSERT_EQ(off.dumps.size(), 1u);
  EXPECT_TRUE(Sounds(off.dumps[0]).empty()) << "the tap that switches sound off is not heard";
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir + "/data/settings")), nlohmann::json({{"Sound", false}, {"RuleShown", false}}));
  EXPECT_EQ(off.dumps[0]["save"].size(), 10u);

  RunResult again = RunWithTable(dir, kPlay);
  ASSERT_EQ(again.status, 0) << again.err;
  ASSERT_EQ(again.dumps.size(), 2u);
  EXPECT_TRUE(again.dumps[1]["clearPanel"]["active"]);
  EXPECT_TRUE(Sounds(again.dumps[1]).empty());

  RunResult on = RunWithTable(dir, "wait 6\npress Sound\nwait 0.5\ndump\n");
  ASSERT_EQ(on.dumps.size(), 1u);
  EXPECT_EQ(Sounds(on.dumps[0]), (std::vector<std::string>{"tap"})) << "switching on is heard";
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir + "/data/settings")), nlohmann::json({{"Sound", true}, {"RuleShown", true}}))
      << "the switch keeps the rule line's key, set by the play on level 3 in between";
}

// A settings file the game cannot use: one error line naming it, the defaults (sound
// on), the file kept aside, and the game plays on.
TEST(Sound, ACorruptSettingsFileGivesOneLineAndTheDefaults) {
  const std::string bad[] = {"{oops", "[true]", "{\"Sound\":\"no\"}", "{\"Sound\":true,\"RuleShown\":1}"};
  for (const std::string& text : bad) {
    const std::string dir = FreshDir("sound-corrupt");
    WriteFile(dir + "/LevelDesign.csv", ThreeLevelTable(kChain));
    std::filesystem::create_directories(dir + "/data");
    WriteFile(dir + "/data/settings", text);
    RunResult r = RunWithTable(dir, kPlay);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u) << text;
    int lines = 0;
    for (const auto& l : r.dumps[0]["log"])
      if (l.get<std::string>().find("settings") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1) << text << "\n" << r.dumps[0]["log"].dump();
    EXPECT_EQ(ReadFile(dir + "/data/settings.corrupt"), text);
    EXPECT_EQ(Sounds(r.dumps[1]).size(), 8u) << text;
  }
}
