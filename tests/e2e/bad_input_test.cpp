#include <gtest/gtest.h>
#include <httplib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "e2e/support/RunTessora.h"
#include "engine/platform/ServerThread.h"

namespace {

// A save the game would write on this clock's day, so a good start leaves it as it is.
const char* kSave =
    "{\"CurrentLevel\":4,\"FirstDay\":\"2026-05-01 09:00:00\",\"LatestDay\":\"2026-05-01 09:00:00\","
    "\"LatestDataSendDay\":\"2026-05-01 09:00:00\",\"ContinuousDay\":1,\"AmountPlayDay\":1,\"AmountPlayTime\":0.0,"
    "\"ContinuousTime\":0.0,\"VIBRATE\":true,\"CurrentLevelStartDataSend\":true}";
const char* kClock = "2026-05-01 10:00:00";

std::vector<std::string> ErrorsIn(const RunResult& r) {
  std::vector<std::string> out;
  std::istringstream in(r.err);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[error] ", 0) == 0) out.push_back(line.substr(8));
  return out;
}

std::string ShippedTable() { return ReadFile(std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv"); }

// Two playable levels, then `third` as the level line of a third one (its tiles free).
std::string TableWithThird(const std::string& third) {
  const std::string tiles = "\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0";
  return "caption\n#1\n,1,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,," + std::string("\n#2\n,2,1,2,2,2") +
         "\n,2,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,\n#3\n" + third + tiles;
}

}  // namespace

TEST(BadInput, BrokenLevelTablesShowOneLineAndLeaveTheSaveAlone) {
  // The first level line's level cell becomes a 100,000-digit number.
  std::string longLine = ShippedTable();
  const size_t levelLine = longLine.find('\n', longLine.find('\n') + 1) + 1;
  const size_t cell1 = longLine.find(',', levelLine) + 1;
  longLine.replace(cell1, longLine.find(',', cell1) - cell1, std::string(100000, '7'));
  std::string garbage;
  for (int i = 0; i < 20000; ++i) garbage.push_back(char((i * 7919 + 13) % 256));
  std::string badCell = ShippedTable();
  badCell.replace(badCell.find(",1,"), 3, ",x,");
  struct Case {
    const char* name;
    std::string table;
    std::string says;  // part of the error line, if the case names a level and field
  };
  const Case cases[] = {
      {"trailing line break", ShippedTable() + "\n", ""},
      {"non-integer cell", badCell, ""},
      {"100,000-character line", longLine, ""},
      {"binary garbage", garbage, ""},
      {"empty file", "", ""},
  };
  for (const Case& c : cases) {
    const std::string dir = FreshDir("table");
    std::filesystem::create_directories(dir + "/res");
    std::filesystem::create_directories(dir + "/data");
    WriteFile(dir + "/res/LevelDesign.csv", c.table);
    WriteFile(dir + "/data/privateData", kSave);
    WriteFile(dir + "/s.txt", "wait 6\ndrag 0 0 0\npress SKIP\npress Restart\nwait 1\ndump\n");
    RunResult r = RunTessora({"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data", "--resources",
                              dir + "/res", "--clock", kClock});
    // drag and press find nothing to act on: the script stops there with status 2,
    // but the game itself stayed up, said one line, and saved nothing.
    const auto errors = ErrorsIn(r);
    ASSERT_EQ(errors.size(), 1u) << c.name << ":\n" << r.err;
    EXPECT_EQ(errors[0].rfind("LevelDesign", 0), 0u) << c.name << ": " << errors[0];
    EXPECT_LT(errors[0].size(), 300u) << c.name << ": one readable line";
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << c.name << ": " << errors[0];
    EXPECT_EQ(ReadFile(dir + "/data/privateData"), kSave) << c.name;
    EXPECT_NE(r.err.find("line 2: no hand card 0"), std::string::npos) << c.name << ": " << r.err;
  }
}

TEST(BadInput, UnusableSaveFilesAreSetAsideAndPlayStartsAfresh) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"zeros", std::string(4096, '\0')},
      {"half a JSON object", std::string(kSave).substr(0, 60)},
      {"a JSON array", "[1,2,3]"},
      {"a FIFO", ""},  // its open would wait for a writer forever
  };
  for (const auto& c : cases) {
    const std::string dir = FreshDir("save");
    std::filesystem::create_directories(dir + "/data");
    const bool fifo = c.text.empty();
    if (fifo)
      ASSERT_EQ(mkfifo((dir + "/data/privateData").c_str(), 0644), 0);
    else
      WriteFile(dir + "/data/privateData", c.text);
    RunResult r = RunScript(dir, "wait 6\ndump\n", {"--clock", kClock});
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    const auto errors = ErrorsIn(r);
    ASSERT_EQ(errors.size(), 1u) << c.name << ":\n" << r.err;
    EXPECT_NE(errors[0].find("privateData"), std::string::npos) << errors[0];
    if (fifo)
      EXPECT_TRUE(std::filesystem::is_fifo(dir + "/data/privateData.corrupt"));
    else
      EXPECT_EQ(ReadFile(dir + "/data/privateData.corrupt"), c.text) << c.name << ": kept aside, byte for byte";
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["save"]["CurrentLevel"], 1) << c.name;
    EXPECT_EQ(r.dumps[0]["level"], 1);
  }
}

TEST(BadInput, ConfigurationServerFailuresLeaveTheVerdictAndTheGameRunning) {
  httplib::Server server;
  std::atomic<bool> release{false};
  std::string reply;
  int status = 200;
  std::string type = "application/json";
  bool hang = false;
  server.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    if (hang) {
      for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return;
    }
    res.status = status;
    res.set_content(reply, type.c_str());
  });
  ServerThread serving(server);
  ASSERT_TRUE(serving.Listening());

  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string type;
    bool hang;
    bool errorLine;
  };
  const Case cases[] = {
      {"500", 500, "{\"UpdateAOS\":\"9.0.0\"}", "application/json", false, true},
      {"HTML", 200, "<html><body>maintenance</body></html>", "text/html", false, true},
      {"{}", 200, "{}", "application/json", false, true},
      {"x.y.z", 200, "{\"UpdateAOS\":\"x.y.z\",\"UpdateIOS\":\"1.0.0\"}", "application/json", false, true},
      // Twice the client's 1 MiB cap: over it, yet cheap for a loaded server to copy out.
      {"2 MiB", 200, std::string(2 * 1024 * 1024, ' '), "application/json", false, true},
      {"never answers", 200, "", "application/json", true, false},
  };
  for (const Case& c : cases) {
    status = c.status;
    reply = c.body;
    type = c.type;
    hang = c.hang;
    release = false;
    const std::string dir = FreshDir("config");
    std::filesystem::create_directories(dir + "/data");
    WriteFile(dir + "/data/privateData", kSave);
    // The reply comes in real time while headless frames race ahead: half a minute of
    // game time leaves a loaded machine room to deliver it before the dump.
    RunResult r = RunScript(dir, "wait 30\ndump\n",
                            {"--clock", kClock, "--config-url", serving.Url("")});
    release = true;
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    ASSERT_EQ(r.dumps.size(), 1u) << c.name;
    EXPECT_EQ(r.dumps[0]["versionOk"], true) << c.name;
    EXPECT_EQ(r.dumps[0]["updatePanel"], false) << c.name;
    EXPECT_EQ(r.dumps[0]["level"], 4) << c.name << ": the game went on";
    EXPECT_EQ(ErrorsIn(r).size(), c.errorLine ? 1u : 0u) << c.name << ":\n" << r.err;
    EXPECT_EQ(ReadFile(dir + "/data/privateData"), kSave) << c.name;
  }
}

// The player's case of a save with one bad value: the level takes its default, and the
// vibration setting and the day counters stay; the day is not counted again.
TEST(BadInput, SaveWithOneBadValueKeepsEveryOtherKey) {
  std::string text = kSave;
  auto put = [&text](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
  put("\"CurrentLevel\":4", "\"CurrentLevel\":-5");
  put("\"ContinuousDay\":1,\"AmountPlayDay\":1", "\"ContinuousDay\":7,\"AmountPlayDay\":40");
  put("\"VIBRATE\":true", "\"VIBRATE\":false");
  const std::string dir = FreshDir("bad-value");
  std::filesystem::create_directories(dir + "/data");
  WriteFile(dir + "/data/privateData", text);
  RunResult r = RunScript(dir, "wait 6\ndump\n", {"--clock", kClock});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto errors = ErrorsIn(r);
  ASSERT_EQ(errors.size(), 1u) << r.err;
  EXPECT_NE(errors[0].find("privateData: \"CurrentLevel\" \"-5\" is below 0"), std::string::npos) << errors[0];
  ASSERT_EQ(r.dumps.size(), 1u);
  const auto& save = r.dumps[0]["save"];
  EXPECT_EQ(r.dumps[0]["level"], 1);
  EXPECT_EQ(save["VIBRATE"], false);
  EXPECT_EQ(save["ContinuousDay"], 7);
  EXPECT_EQ(save["AmountPlayDay"], 40);
  for (const auto& e : r.dumps[0]["events"]) EXPECT_EQ(e[1].get<std::string>().rfind("daily_", 0), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir + "/data/privateData.corrupt"));
}

// A record no board can hold is refused when its level is built: level 3 here. The dump
// stays whole, one line names the record, Skip moves on to level 4 (record 1 again), and
// that progress is saved.
TEST(BadInput, UnplayableRecordIsRefusedWhenItsLevelIsBuilt) {
  const struct {
    const char* name;
    std::string third;
    const char* says;
  } cases[] = {
      {"Col 6", ",3,1,6,2,1", "LevelDesign: level 3 (line 17): Col 6 outside 1..5"},
      {"Row -4", ",3,-4,2,2,1", "LevelDesign: level 3 (line 17): Row -4 outside 1..5"},
      {"a million cards", ",3,1,2,2" + [] {
         std::string deck;
         for (int i = 0; i < 1000000; ++i) deck += ",1";
         return deck;
       }(), "LevelDesign: level 3 (line 17): CardNum holds 1000000 cards, more than 64"},
      {"a card merges overflow", ",3,1,2,2,2147483647,2147483647",
       "LevelDesign: level 3 (line 17): CardNum card 1 is 2147483647"},
  };
  for (const auto& c : cases) {
    const std::string dir = FreshDir("record");
    std::filesystem::create_directories(dir + "/res");
    std::filesystem::create_directories(dir + "/data");
    WriteFile(dir + "/res/LevelDesign.csv", TableWithThird(c.third));
    std::string save = kSave;
    save.replace(save.find("\"CurrentLevel\":4"), 16, "\"CurrentLevel\":3");
    WriteFile(dir + "/data/privateData", save);
    WriteFile(dir + "/s.txt", "wait 6\ndump\npress SKIP\nwait 1\ndump\n");
    RunResult r = RunTessora({"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data", "--resources",
                              dir + "/res", "--clock", kClock});
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    ASSERT_EQ(r.dumps.size(), 2u) << r.out;
    EXPECT_EQ(r.dumps[0]["level"], 3);
    EXPECT_EQ(r.dumps[0]["cols"], 0) << c.name << ": no stage";
    EXPECT_EQ(r.dumps[1]["level"], 4);
    EXPECT_EQ(r.dumps[1]["cols"], 2) << c.name << ": level 4 is record 1, as before";
    const auto errors = ErrorsIn(r);
    ASSERT_EQ(errors.size(), 1u) << r.err;
    EXPECT_EQ(errors[0].rfind(c.says, 0), 0u) << errors[0];
    EXPECT_NE(ReadFile(dir + "/data/privateData").find("\"CurrentLevel\":4,"), std::string::npos);
  }
}

// Another copy holds the data folder (the test takes its lock): this run says so in one
// line, shows it, plays, and leaves the other copy's progress on disk alone.
TEST(BadInput, ASecondCopyOnTheDataFolderPlaysWithoutSaving) {
  const std::string dir = FreshDir("two-copies");
  std::filesystem::create_directories(dir + "/data");
  std::string save = kSave;
  save.replace(save.find("\"CurrentLevel\":4"), 16, "\"CurrentLevel\":151");
  WriteFile(dir + "/data/privateData", save);
  const int other = ::open((dir + "/data/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  RunResult r = RunScript(dir, "wait 6\npress SKIP\nwait 1\ndump\n", {"--clock", kClock});
  ::close(other);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto errors = ErrorsIn(r);
  ASSERT_EQ(errors.size(), 1u) << r.err;
  EXPECT_NE(errors[0].find("another copy of the game is using the data folder"), std::string::npos) << errors[0];
  ASSERT_EQ(r.dumps.size(), 1u);
  EXPECT_EQ(r.dumps[0]["level"], 152) << "the skip still plays";
  EXPECT_EQ(r.dumps[0]["saveProblem"], "Another copy of the game is open: not saving");
  EXPECT_EQ(ReadFile(dir + "/data/privateData"), save);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir + "/data/events.jsonl")))
      << "the journal is the first copy's too";
}

// An event journal that is no file of the game's (a FIFO, whose read would wait for a
// writer forever; a link, which would have the game append to what it names) or that
// holds a line nested 120,000 deep (whose printing would recurse as deep) costs one line
// at the start, and the run goes on with a journal of its own.
TEST(BadInput, UnusableJournalsCostOneLineAndTheRunGoesOn) {
  const struct {
    const char* name;
    const char* says;
  } cases[] = {
      {"a FIFO", "not a regular file"},
      {"a link", "a link, not a regular file"},
      {"a deep line", "line 1: longer than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = FreshDir("journal");
    const std::string journal = dir + "/data/events.jsonl";
    std::filesystem::create_directories(dir + "/data");
    const std::string outside = dir + "/outside";
    WriteFile(outside, "not the game's\n");
    if (std::string(c.name) == "a FIFO")
      ASSERT_EQ(mkfifo(journal.c_str(), 0644), 0);
    else if (std::string(c.name) == "a link")
      std::filesystem::create_symlink(outside, journal);
    else
      WriteFile(journal, "{\"seq\":1,\"pending\":true,\"x\":" + std::string(120000, '[') + std::string(120000, ']') + "}\n");
    RunResult r = RunScript(dir, "wait 6\ndump\n", {"--clock", kClock, "--events-url", "http://127.0.0.1:1/events"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> journalErrors;
    for (const auto& e : ErrorsIn(r))
      if (e.rfind("event journal: ", 0) == 0) journalErrors.push_back(e);
    ASSERT_EQ(journalErrors.size(), 1u) << r.err;
    EXPECT_NE(journalErrors[0].find(journal), std::string::npos) << journalErrors[0];
    EXPECT_NE(journalErrors[0].find(c.says), std::string::npos) << journalErrors[0];
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(journal + ".corrupt")));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(journal)));
    EXPECT_NE(ReadFile(journal).find("level_1_s"), std::string::npos) << "the run's events are journalled";
    EXPECT_EQ(ReadFile(outside), "not the game's\n");
  }
}

// A level counter at the highest int stays there on a skip and on a clear; every later
// start builds a level.
TEST(BadInput, TheLevelCounterNeverWraps) {
  const std::string top = "2147483647";
  for (const char* how : {"skip", "clear"}) {
    const std::string dir = FreshDir(std::string("top-") + how);
    std::filesystem::create_directories(dir + "/res");
    std::filesystem::create_directories(dir + "/data");
    // One level: a 1 beside a free cell and a hand of one 1, cleared by one drag.
    WriteFile(dir + "/res/LevelDesign.csv", "caption\n#1\n,1,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,");
    WriteFile(dir + "/data/privateData", "{\"CurrentLevel\":" + top + ",\"CurrentLevelStartDataSend\":true}");
    const std::string move = std::string(how) == "skip" ? "press SKIP\nwait 1\n" : "drag 0 1 0\nwait 3\n";
    for (int start = 0; start < 3; ++start) {
      WriteFile(dir + "/s.txt", "wait 6\ndump\n" + (start == 0 ? move + "dump\n" : std::string()));
      RunResult r = RunTessora({"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data",
                                "--resources", dir + "/res", "--clock", kClock});
      ASSERT_EQ(r.status, 0) << how << " start " << start << ": " << r.err;
      EXPECT_TRUE(ErrorsIn(r).empty()) << how << " start " << start << ":\n" << r.err;
      for (const auto& d : r.dumps) {
        EXPECT_EQ(d["save"]["CurrentLevel"].dump(), top) << how << " start " << start;
      }
      EXPECT_EQ(r.dumps[0]["cols"], 2) << how << " start " << start << ": the level is built";
    }
  }
}
