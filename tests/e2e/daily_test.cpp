#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/support/RunTessora.h"
#include "game/level/CSVtoData.h"
#include "game/rules/BoardState.h"
#include "game/rules/DailyLevel.h"
#include "game/rules/Solver.h"

namespace {

// A player on level 12 whose start was sent, as the table's levels leave the save.
const char* kSave = "{\"CurrentLevel\":12,\"FirstDay\":\"2026-12-20 09:00:00\",\"LatestDay\":\"2026-12-25 09:00:00\","
                    "\"LatestDataSendDay\":\"2026-12-25 09:00:00\",\"ContinuousDay\":1,\"AmountPlayDay\":2,"
                    "\"AmountPlayTime\":0.0,\"ContinuousTime\":0.0,\"VIBRATE\":true,\"CurrentLevelStartDataSend\":true}";

// The date's level from the days the game ships.
LevelData DailyOf(const char* date) {
  std::ifstream in(std::string(TESSORA_SOURCE_DIR) + "/resources/Daily.csv", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return DailyLevel::Make(*DailyLevel::Date::Parse(date), CSVtoData::ParseLevelsInfo(text.str(), "Daily"))->level;
}

nlohmann::json Board(const LevelData& l) {
  nlohmann::json rows = nlohmann::json::array();
  for (int y = 0; y < l.Row; ++y) {
    nlohmann::json row = nlohmann::json::array();
    for (int x = 0; x < l.Col; ++x) {
      const TileType t = l.TileTable[size_t(x)][size_t(y)];
      row.push_back(t == TileType::BLANK ? -1 : static_cast<int>(t));
    }
    rows.push_back(row);
  }
  return rows;
}

// The solver's clearing line of a record as script drags, each given time to resolve.
std::string ClearingDrags(const LevelData& l) {
  std::string s;
  for (const Solver::Move& m : Solver::Solve(BoardState::FromLevel(l)).firstSolution)
    s += "drag " + std::to_string(m.handIndex) + " " + std::to_string(m.cell.x) + " " + std::to_string(m.cell.y) +
         "\nwait 1.6\n";
  return s;
}

std::vector<std::string> LevelEvents(const nlohmann::json& dump) {
  std::vector<std::string> out;
  for (const auto& e : dump["events"])
    if (e[0] == "analytics" && e[1].get<std::string>().rfind("level_", 0) == 0) out.push_back(e[1]);
  return out;
}

RunResult Play(const std::string& dir, const std::string& clock, const std::string& script, bool daily) {
  std::filesystem::create_directories(dir + "/data");
  WriteFile(dir + "/data/privateData", kSave);
  std::vector<std::string> extra{"--clock", clock};
  if (daily) extra.push_back("--daily");
  RunResult r = RunScript(dir, script, extra);
  EXPECT_EQ(r.status, 0) << r.err;
  return r;
}

int Tool(const std::string& args, std::string& out) {
  FILE* p = popen((std::string(TESSORA_BINARY_DIR) + "/tessora-levels " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Days the game cannot use are named once, in one error line; the daily stays off and
// the table's levels play on. A folder with no days at all is a designer's: one info line.
TEST(Daily, DaysThatCannotServeAreNamedOnceAndTheDailyStaysOff) {
  const std::string table = "caption\nlevel 1\n,1,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,";
  std::string tuesday = "caption";
  for (int d = 5; d < 12; ++d)
    tuesday += "\n#\nlevel," + std::to_string(20270100 + d) + ",1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,";
  struct Case {
    const char* name;
    const char* days;  // nullptr: no file
    const char* error;
  };
  for (const Case& c : {Case{"tuesday", tuesday.c_str(), "Daily: record 1: level 20270105 is no Monday's date"},
                        {"empty", "", "Daily: "}, {"none", nullptr, nullptr}}) {
    const std::string dir = FreshDir(std::string("daily-bad-") + c.name);
    WriteFile(dir + "/LevelDesign.csv", table);
    if (c.days) WriteFile(dir + "/Daily.csv", c.days);
    WriteFile(dir + "/s.txt", "wait 6\npress Daily\nwait 1\ndump\ndrag 0 1 0\nwait 2\ndump\n");
    RunResult r = RunTessora({"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data", "--resources",
                              dir, "--clock", "2026-12-25 10:00:00"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u) << r.out;
    EXPECT_EQ(r.dumps[0]["daily"]["active"], false) << c.name;
    EXPECT_EQ(r.dumps[1]["clearPanel"]["active"], true) << c.name << ": the table's level plays on";
    std::vector<std::string> errors;
    std::istringstream in(r.err);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("[error] ", 0) == 0) errors.push_back(line.substr(8));
    if (!c.error) {
      EXPECT_TRUE(errors.empty()) << r.err;
      EXPECT_NE(r.err.find("[info] Daily: none in " + dir), std::string::npos) << r.err;
    } else {
      ASSERT_EQ(errors.size(), 1u) << c.name << ":\n" << r.err;
      EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
  }
}

}  // namespace

// `tessora-levels daily` prints the date's level as a one-record table that the game's
// parser reads, the game's own; a date that is not one is named.
TEST(Daily, TheLevelToolPrintsTheDateAsAOneRecordTable) {
  std::string out;
  ASSERT_EQ(Tool("daily 2026-12-25", out), 0) << out;
  const std::vector<LevelData> table = CSVtoData::ParseLevelsInfo(out, "daily");
  ASSERT_EQ(table.size(), 1u);
  const LevelData made = DailyOf("2026-12-25");
  EXPECT_EQ(table[0].Level, 20261225);
  EXPECT_EQ(table[0].GoalNumber, made.GoalNumber);
  EXPECT_EQ(table[0].CardNum, made.CardNum);
  EXPECT_EQ(Board(table[0]), Board(made));
  for (const char* bad : {"2026-02-30", "25-12-2026", "tomorrow"}) {
    std::string why;
    EXPECT_EQ(Tool(std::string("daily ") + bad, why), 2) << bad;
    EXPECT_EQ(why, std::string("daily ") + bad + ": not a date YYYY-MM-DD from 1970 on\n");
  }
  // Days that are not whole weeks, or no file at all, are named with the file.
  const std::string dir = FreshDir("daily-tool");
  WriteFile(dir + "/short.csv", "caption\n#1\nlevel,20270104,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,");
  std::string why;
  EXPECT_EQ(Tool("daily 2026-12-25 --days " + dir + "/short.csv", why), 2);
  EXPECT_EQ(why, dir + "/short.csv: 1 days, not whole weeks\n");
  std::string none;
  EXPECT_EQ(Tool("daily 2026-12-25 --days " + dir + "/none.csv", none), 2);
  EXPECT_NE(none.find(dir + "/none.csv"), std::string::npos) << none;
}

// --daily opens the clock's date on a stage of its own, the saved level untouched; a
// puzzle opened at 23:59 and cleared after midnight counts for the day it was opened,
// with a restart on the way: no level event, the save as it was, the streak in its own
// file and on the dump. The continue goes back to the saved level.
TEST(Daily, ClearedAfterMidnightCountsTheDayItWasOpened) {
  const LevelData daily = DailyOf("2026-12-25");
  const std::string drags = ClearingDrags(daily);
  const std::string dir = FreshDir("daily-midnight");
  RunResult r = Play(dir, "2026-12-25 23:59:56",
                     "wait 3\ndump\n" + drags.substr(0, drags.find('\n') + 1) +
                         "wait 1.6\npress Restart\nwait 1\ndump\n" + drags + "wait 3\ndump\ntap 5 5\nwait 1.5\ndump\n",
                     true);
  ASSERT_EQ(r.dumps.size(), 4u) << r.out;
  const auto& opened = r.dumps[0];
  EXPECT_EQ(opened["daily"]["active"], true);
  EXPECT_EQ(opened["daily"]["date"], "2026-12-25");
  EXPECT_EQ(opened["board"], Board(daily));
  EXPECT_EQ(opened["hand"], daily.CardNum);
  EXPECT_EQ(opened["daily"]["goal"], daily.GoalNumber);
  EXPECT_EQ(r.dumps[1]["board"], Board(daily)) << "the restart builds the daily again";
  const auto& cleared = r.dumps[2];
  EXPECT_EQ(cleared["clearPanel"]["active"], true);
  EXPECT_EQ(cleared["daily"]["date"], "2026-12-25") << "fixed when it opened, though the clock is past midnight";
  EXPECT_EQ(cleared["daily"]["streak"], 1);
  EXPECT_EQ(cleared["daily"]["cleared"], 1);
  EXPECT_EQ(ReadFile(dir + "/data/daily"), "{\"Streak\":1,\"Cleared\":1,\"LastCleared\":\"2026-12-25\"}");
  const auto& back = r.dumps[3];
  EXPECT_EQ(back["daily"]["active"], false);
  EXPECT_EQ(back["daily"]["date"], "2026-12-26") << "today's, once the daily is left";
  EXPECT_EQ(back["level"], 12);
  EXPECT_EQ(back["save"], opened["save"]) << "the save is as the start left it";
  EXPECT_EQ(back["save"].size(), 10u);
  EXPECT_TRUE(LevelEvents(back).empty()) << back["events"];
}

// The control opens today's puzzle over the saved level and a second tap goes back to
// that level's start; on the way hint and undo work on the daily as on any level, and
// Skip, which would move the save on, is refused.
TEST(Daily, ItsControlOpensItAndTakesThePlayerBack) {
  const LevelData daily = DailyOf("2026-12-25");
  const std::string dir = FreshDir("daily-control");
  const std::string drags = ClearingDrags(daily);
  RunResult r = Play(dir, "2026-12-25 10:00:00",
                     "wait 6\ndump\npress Daily\nwait 1\ndump\n" + drags.substr(0, drags.find('\n') + 1) +
                         "wait 1.6\npress Undo\nwait 0.5\npress Hint\nwait 0.2\ndump\npress SKIP\nwait 1\npress Daily\n"
                         "wait 1\ndump\n",
                     false);
  ASSERT_EQ(r.dumps.size(), 4u) << r.out;
  const auto& table = r.dumps[0];
  EXPECT_EQ(table["daily"]["active"], false);
  EXPECT_EQ(table["daily"]["date"], "2026-12-25");
  EXPECT_EQ(table["daily"]["hand"], daily.CardNum) << "today's puzzle, before it is opened";
  const auto& opened = r.dumps[1];
  EXPECT_EQ(opened["daily"]["active"], true);
  EXPECT_EQ(opened["board"], Board(daily));
  const auto& undone = r.dumps[2];
  EXPECT_EQ(undone["board"], Board(daily)) << "the first move taken back";
  EXPECT_EQ(undone["hand"], daily.CardNum);
  EXPECT_TRUE(undone["hint"]["move"].is_object()) << undone["hint"];
  const auto& back = r.dumps[3];
  EXPECT_EQ(back["daily"]["active"], false) << "Skip did nothing; the second tap left";
  EXPECT_EQ(back["level"], 12);
  EXPECT_EQ(back["board"], table["board"]) << "level 12 from its start";
  EXPECT_EQ(back["save"], table["save"]);
  EXPECT_TRUE(LevelEvents(back).empty()) << back["events"];
  EXPECT_FALSE(std::ifstream(dir + "/data/daily").good()) << "nothing cleared, nothing written";
}

// The end-of-table panel offers the daily; after it the levels begin again, their start
// sent as after any continue.
TEST(Daily, TheEndOfTablePanelOpensIt) {
  const std::string dir = FreshDir("daily-table-end");
  WriteFile(dir + "/LevelDesign.csv", "caption\nlevel 1\n,1,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,\n"
                                      "level 2\n,2,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,");
  std::filesystem::copy_file(std::string(TESSORA_SOURCE_DIR) + "/resources/Daily.csv", dir + "/Daily.csv");
  WriteFile(dir + "/s.txt",
            "wait 6\npress SKIP\nwait 1\ndrag 0 1 0\nwait 3\ntap 5 5\nwait 1\npress TableEndDaily\nwait 1\ndump\n"
            "press Daily\nwait 1\ndump\n");
  RunResult r = RunTessora({"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data", "--resources", dir,
                            "--clock", "2026-12-25 10:00:00"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 2u) << r.out;
  EXPECT_EQ(r.dumps[0]["tableEnd"]["active"], false);
  EXPECT_EQ(r.dumps[0]["daily"]["active"], true);
  EXPECT_EQ(r.dumps[0]["board"], Board(DailyOf("2026-12-25")));
  EXPECT_EQ(r.dumps[0]["level"], 3);
  const auto& back = r.dumps[1];
  EXPECT_EQ(back["daily"]["active"], false);
  EXPECT_EQ(back["board"], nlohmann::json::array({nlohmann::json::array({1, 0})})) << "the first record's board";
  const std::vector<std::string> events = LevelEvents(back);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "level_3_s");
  EXPECT_EQ(std::count(events.begin(), events.end(), "level_3_s"), 1);
}
