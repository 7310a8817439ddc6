#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/RunTessora.h"

namespace {

// "service name" for every line of the event journal, events and start-up calls alike.
std::vector<std::string> Journal(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) continue;
    out.push_back(j.value("service", "") + " " + j.value("name", j.value("call", "")));
  }
  return out;
}

long IndexOf(const std::vector<std::string>& v, const std::string& s) {
  auto it = std::find(v.begin(), v.end(), s);
  return it == v.end() ? -1 : long(it - v.begin());
}

long CountOf(const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); }

// The day events a run sent, in order.
std::vector<std::string> DayEvents(const nlohmann::json& dump) {
  std::vector<std::string> out;
  for (const auto& e : dump["events"]) {
    const std::string name = e[1];
    if (e[0] == "analytics" && (name == "main_g" || name.rfind("continue_", 0) == 0 || name.rfind("daily_", 0) == 0))
      out.push_back(name);
  }
  return out;
}

}  // namespace

// Every run starts the three outside services, in the order the scenes wake and start:
// the social SDK after the player data has woken (its day events), the attribution SDK
// after the stage has reported the level start, and the analytics check, whose outcome
// is a log line.
TEST(OutsideServices, EveryRunRecordsTheStartsInTheJournal) {
  const std::string dir = FreshDir("services");
  const std::string journal = dir + "/data/events.jsonl";
  for (int run = 1; run <= 2; ++run) {
    RunResult r = RunScript(dir, "wait 6\ndump\n", {"--clock", "2026-05-01 09:00:00"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    const auto lines = Journal(journal);
    EXPECT_EQ(CountOf(lines, "social ActivateApp"), run) << "run " << run;
    EXPECT_EQ(CountOf(lines, "attribution Start"), run);
    // The analytics check leaves no journal line of its own; its outcome is logged.
    int checked = 0;
    for (const auto& l : r.dumps[0]["log"]) checked += l.get<std::string>() == "Tessora Analytics 초기화 완료";
    EXPECT_EQ(checked, 1) << "the dependency check ran and completed once";
    if (run == 1) {
      const long day = IndexOf(lines, "analytics daily_1"), start = IndexOf(lines, "analytics level_1_s");
      ASSERT_GE(day, 0);
      ASSERT_GE(start, 0);
      EXPECT_LT(day, IndexOf(lines, "social ActivateApp"));
      EXPECT_LT(start, IndexOf(lines, "attribution Start"));
    }
  }
}

// Day counting over real restarts of the program, each on its own clock.
TEST(OutsideServices, PlayDaysAreCountedAcrossRestarts) {
  struct Start {
    const char* clock;
    std::vector<std::string> sent;
  };
  const Start starts[] = {
      {"2026-05-01 09:00:00", {"main_g", "continue_1", "daily_1"}},  // a new record
      {"2026-05-01 23:59:00", {}},                                    // the same day again
      {"2026-05-02 00:01:00", {"continue_2", "daily_2"}},            // the next day
      {"2026-05-09 12:00:00", {"continue_1", "daily_3"}},            // a week later
      {"2026-04-30 12:00:00", {"continue_1", "daily_3"}},            // the clock went back
      {"2026-04-30 18:00:00", {}},                                    // and the same day again
  };
  const std::string dir = FreshDir("days");
  for (const Start& s : starts) {
    RunResult r = RunScript(dir, "wait 6\ndump\n", {"--clock", s.clock});
    ASSERT_EQ(r.status, 0) << s.clock << ": " << r.err;
    ASSERT_EQ(r.dumps.size(), 1u) << s.clock;
    EXPECT_EQ(DayEvents(r.dumps[0]), s.sent) << s.clock;
  }
}

// A collector that is down for a whole run: one line says so, the events wait in the
// journal, and nothing else of the collector reaches the log.
TEST(OutsideServices, ACollectorDownForAWholeRunCostsOneLineAndKeepsTheEvents) {
  const std::string dir = FreshDir("collector-down");
  RunResult r = RunScript(dir, "dump\n",
                          {"--autoplay", "10", "--seed", "7", "--clock", "2026-05-01 10:00:00", "--events-url",
                           "http://127.0.0.1:1/events"});
  ASSERT_EQ(r.status, 0) << r.err;
  long outage = 0, collectorLines = 0;
  std::istringstream err(r.err);
  for (std::string line; std::getline(err, line);) {
    collectorLines += line.find("event collector:") != std::string::npos;
    outage += line.find("event collector: cannot deliver events") != std::string::npos;
  }
  EXPECT_EQ(outage, 1) << r.err;
  EXPECT_EQ(collectorLines, 2) << "the outage and what waits at exit: " << r.err;
  long waiting = 0, completes = 0;
  std::ifstream in(dir + "/data/events.jsonl");
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.value("pending", false)) continue;
    ++waiting;
    completes += j.value("name", "") == "Level Complete";
  }
  EXPECT_EQ(completes, 10);
  EXPECT_GE(waiting, 40) << "day, level and start-up calls all wait";
}
