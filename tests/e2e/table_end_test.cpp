#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/support/RunTessora.h"

namespace {

// Two records, each cleared by a 1 dropped beside the 1 on the board.
const char* kTable = "caption\nlevel 1\n,1,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,\n"
                     "level 2\n,2,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,";

std::vector<std::string> Events(const nlohmann::json& dump) {
  std::vector<std::string> out;
  for (const auto& e : dump["events"])
    if (e[0] == "analytics") out.push_back(e[1].get<std::string>());
  return out;
}

RunResult Play(const std::string& name, const std::string& script) {
  const std::string dir = FreshDir(name);
  WriteFile(dir + "/LevelDesign.csv", kTable);
  RunResult r = RunWithTable(dir, script);
  EXPECT_EQ(r.status, 0) << r.err;
  return r;
}

}  // namespace

// Clearing the table's last level: the clear panel, then once the end-of-table panel,
// which holds the wrap back until a tap; then level 3 plays the first record's board,
// with the events a continue always sends. A tap during its fade-in is not taken.
TEST(TableEnd, ThePanelComesOnceBeforeTheLevelsBeginAgain) {
  const std::string clearTable = "press SKIP\nwait 1\ndrag 0 1 0\nwait 3\n";  // on level 2
  RunResult r = Play("table-end", "wait 6\n" + clearTable + "dump\ntap 5 5\nwait 0.3\ndump\ntap 5 5\nwait 1\ndump\n"
                                                           "tap 5 5\nwait 1\ndump\n");
  ASSERT_EQ(r.dumps.size(), 4u) << r.out;
  EXPECT_TRUE(r.dumps[0]["clearPanel"]["active"]);
  EXPECT_FALSE(r.dumps[0]["tableEnd"]["active"]);
  const auto& held = r.dumps[1];
  EXPECT_TRUE(held["tableEnd"]["active"]) << "after the clear panel's tap";
  EXPECT_FALSE(held["tableEnd"]["canInput"]) << "still fading in";
  EXPECT_EQ(held["level"], 3);
  EXPECT_EQ(held["board"], r.dumps[0]["board"]) << "the cleared board stays until the tap";
  EXPECT_TRUE(r.dumps[2]["tableEnd"]["active"]) << "a tap before input opens is not taken";
  const auto& next = r.dumps[3];
  EXPECT_FALSE(next["tableEnd"]["active"]);
  EXPECT_FALSE(next["clearPanel"]["active"]);
  EXPECT_EQ(next["level"], 3);
  EXPECT_EQ(next["board"], nlohmann::json::array({nlohmann::json::array({1, 0})})) << "the first record's board";
  EXPECT_EQ(next["hand"], nlohmann::json::array({1}));
  const std::vector<std::string> events = Events(next);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "level_2_c");
  EXPECT_EQ(events.back(), "level_3_s") << "the start event goes out with the continue, as always";
  EXPECT_EQ(Events(held).back(), "level_2_c") << "nothing sent while the panel holds";
}

// Clearing any other level goes on at once, and skipping past the last level wraps with
// no panel: nothing was cleared.
TEST(TableEnd, NoPanelElsewhereNorAfterASkip) {
  RunResult mid = Play("table-mid", "wait 6\ndrag 0 1 0\nwait 3\ntap 5 5\nwait 1\ndump\n");
  ASSERT_EQ(mid.dumps.size(), 1u);
  EXPECT_FALSE(mid.dumps[0]["tableEnd"]["active"]);
  EXPECT_EQ(mid.dumps[0]["level"], 2);
  EXPECT_EQ(mid.dumps[0]["hand"], nlohmann::json::array({1})) << "level 2 is built";

  RunResult skip = Play("table-skip", "wait 6\npress SKIP\nwait 1\npress SKIP\nwait 1\ndump\n");
  ASSERT_EQ(skip.dumps.size(), 1u);
  EXPECT_FALSE(skip.dumps[0]["tableEnd"]["active"]);
  EXPECT_EQ(skip.dumps[0]["level"], 3);
  EXPECT_EQ(skip.dumps[0]["hand"], nlohmann::json::array({1}));
}

// Only the clear of the level that played the table's last record ends the table: past
// the end the levels repeat their boards but never reach that record again (3 records:
// level 5 plays record 2, level 6 record 1). The panel's words name the level the header
// reads once the tap has gone on.
TEST(TableEnd, OnlyTheLastRecordsClearEndsTheTableAndItsWordsNameTheNextLevel) {
  const std::string record = ",1,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,\n";
  struct Case {
    int cleared;
    bool panel;
  } cases[] = {{2, false}, {3, true}, {4, false}, {5, false}, {6, false}, {9, false}};
  for (const Case& c : cases) {
    const std::string dir = FreshDir("table-end-" + std::to_string(c.cleared));
    WriteFile(dir + "/LevelDesign.csv", ThreeLevelTable(record));
    std::filesystem::create_directories(dir + "/data");
    WriteFile(dir + "/data/privateData",
              "{\"CurrentLevel\":" + std::to_string(c.cleared) + ",\"CurrentLevelStartDataSend\":true}");
    RunResult r = RunWithTable(dir, "wait 6\ndrag 0 1 0\nwait 3\ntap 5 5\nwait 1\ndump\ntap 5 5\nwait 1\ndump\n");
    ASSERT_EQ(r.status, 0) << c.cleared << ": " << r.err;
    ASSERT_EQ(r.dumps.size(), 2u) << c.cleared << ": " << r.out;
    const auto& after = r.dumps[0]["tableEnd"];
    EXPECT_EQ(after["active"], c.panel) << "after clearing level " << c.cleared;
    const int next = c.cleared + 1;
    EXPECT_EQ(r.dumps[1]["level"], next) << c.cleared;
    EXPECT_EQ(r.dumps[1]["tableEnd"]["active"], false) << c.cleared;
    if (!c.panel) continue;
    const std::string body = after.value("body", "");
    EXPECT_NE(body.find("level " + std::to_string(next) + " "), std::string::npos) << body;
    EXPECT_EQ(body.find("level 1 "), std::string::npos) << body;
  }
}
