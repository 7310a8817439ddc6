// Headless players against the studio's real server on loopback: what they play shows
// in the funnel, and every record the game journaled is stored once, as it was sent.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/services/EventJournal.h"
#include "game/level/TableVersion.h"
#include "server/Report.h"
#include "server/Server.h"
#include "server/Store.h"
#include "support/RunTessora.h"

namespace {

const srv::Funnel::Level* LevelOf(const srv::Funnel& f, int level) {
  for (const auto& l : f.levels)
    if (l.level == level) return &l;
  return nullptr;
}

// Every record of the player's journal is in the store once, with what it carried.
void ExpectStoredOnce(srv::Store& store, const std::string& dataDir) {
  const auto journal = eng::EventJournal::Load(dataDir + "/events.jsonl");
  ASSERT_GT(journal.lastSeq, 0u);
  std::map<int64_t, nlohmann::json> stored;
  std::string install;
  for (const auto& row : store.Select(srv::Query::AllEvents)) {
    const auto body = nlohmann::json::parse(*row[2]);
    if (body["install"] != ReadFile(dataDir + "/install-id").substr(0, 32)) continue;
    EXPECT_TRUE(stored.emplace(std::stoll(*row[1]), body).second);
  }
  EXPECT_EQ(stored.size(), journal.entries.size());
  for (const auto& e : journal.entries) {
    EXPECT_TRUE(e.delivered) << eng::Json::Dump(e.record);
    nlohmann::json sent = nlohmann::json::parse(eng::Json::Dump(e.record));
    sent.erase("pending");
    const auto it = stored.find(static_cast<int64_t>(e.seq));
    ASSERT_NE(it, stored.end()) << "seq " << e.seq << " not stored";
    EXPECT_EQ(it->second, sent);
  }
}

}  // namespace

TEST(StudioServer, HeadlessPlayersFillTheFunnelAndEveryRecordIsStoredOnce) {
  const std::string dir = FreshDir("studio");
  auto store = srv::Store::Open(dir + "/events.sqlite", 2);
  srv::Settings settings;
  settings.port = 0;
  srv::Server server(settings, *store);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Start()) + "/events";
  const std::string resources = std::string(TESSORA_SOURCE_DIR) + "/resources";

  // A clears three levels and leaves on the fourth.
  const std::string a = FreshDir("studio-a");
  RunResult r = RunTessora({"--headless", "--autoplay", "3", "--data-dir", a + "/data", "--resources", resources, "--events-url", url});
  ASSERT_EQ(r.status, 0) << r.err;
  // B skips three levels; on level 4 asks for a hint, places a card, takes it back,
  // places it again and restarts, then leaves; then comes back and leaves again.
  const std::string b = FreshDir("studio-b");
  r = RunScript(b,
                "wait 6\npress SKIP\nwait 1\npress SKIP\nwait 1\npress SKIP\nwait 1\npress Hint\nwait 2\n"
                "drag 0 0 0\nwait 1.6\npress Undo\nwait 1\ndrag 0 0 0\nwait 1.6\npress Restart\nwait 1.5\n",
                {"--events-url", url});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunScript(b, "wait 6\n", {"--events-url", url});
  ASSERT_EQ(r.status, 0) << r.err;

  const srv::Funnel f = srv::Funnel::Read(*store, "", 20, "");
  EXPECT_EQ(f.table, TableVersion::Of(ReadFile(resources + "/LevelDesign.csv")));
  for (int level = 1; level <= 3; ++level) {
    const auto* l = LevelOf(f, level);
    ASSERT_NE(l, nullptr) << level;
    EXPECT_EQ(l->players, 2);
    EXPECT_EQ(l->attempts, 2);  // A's clear, B's skip
    EXPECT_EQ(l->cleared, 1);
    EXPECT_DOUBLE_EQ(l->skipShare, 0.5);
    EXPECT_DOUBLE_EQ(l->dropShare, 0);
    ASSERT_TRUE(l->medianSeconds.has_value());
    EXPECT_GT(*l->medianSeconds, 0);
  }
  const auto* l4 = LevelOf(f, 4);
  ASSERT_NE(l4, nullptr);
  EXPECT_EQ(l4->players, 2);
  EXPECT_EQ(l4->attempts, 4);  // A leaves; B restarts, leaves, comes back and leaves
  EXPECT_EQ(l4->restarts, 1);
  EXPECT_EQ(l4->cleared, 0);
  EXPECT_DOUBLE_EQ(l4->dropShare, 1.0);  // both stop here
  EXPECT_EQ(LevelOf(f, 5), nullptr);
  EXPECT_DOUBLE_EQ(l4->hintsPerAttempt, 0.25);
  EXPECT_DOUBLE_EQ(l4->undosPerAttempt, 0.25);
  // The restarted attempt counts what the player did on it.
  int restarted = 0;
  for (const auto& row : store->Select(srv::Query::AllEvents)) {
    const auto body = nlohmann::json::parse(*row[2]);
    if (!body.contains("attempt") || body["attempt"]["end"] != "restarted") continue;
    ++restarted;
    EXPECT_EQ(body["attempt"]["level"], 4);
    EXPECT_EQ(body["attempt"]["placements"], 2);
    EXPECT_EQ(body["attempt"]["undos"], 1);
    EXPECT_EQ(body["attempt"]["hints"], 1);
    EXPECT_GT(body["attempt"]["seconds"].get<double>(), 5);  // the hint, the placements and the undo took 6 s of play
  }
  EXPECT_EQ(restarted, 1);

  ExpectStoredOnce(*store, a + "/data");
  ExpectStoredOnce(*store, b + "/data");
  server.Stop();
}

TEST(StudioServer, TheDailyIsCountedByItsDateApartFromTheLevels) {
  const std::string dir = FreshDir("studio-daily");
  auto store = srv::Store::Open(dir + "/events.sqlite", 2);
  srv::Settings settings;
  settings.port = 0;
  srv::Server server(settings, *store);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Start()) + "/events";
  // The daily opens first; the player leaves it for the levels, then leaves the game.
  const std::string c = FreshDir("studio-c");
  const RunResult r = RunScript(c, "wait 6\npress Daily\nwait 1.5\n", {"--daily", "--clock", "2026-12-25 12:00:00", "--events-url", url});
  ASSERT_EQ(r.status, 0) << r.err;
  const srv::Funnel f = srv::Funnel::Read(*store, "", 20, "");
  ASSERT_EQ(f.daily.size(), 1u);
  EXPECT_EQ(f.daily[0].date, "2026-12-25");
  EXPECT_EQ(f.daily[0].players, 1);
  EXPECT_EQ(f.daily[0].cleared, 0);
  ASSERT_EQ(f.levels.size(), 1u);  // the level the daily went back to
  EXPECT_EQ(f.levels[0].level, 1);
  EXPECT_EQ(f.levels[0].attempts, 1);
  ExpectStoredOnce(*store, c + "/data");
  server.Stop();
}

// A skip tapped while a restart's stage is being built is taken after it: the restarted
// attempt, then the rebuilt one skipped.
TEST(StudioServer, ASkipDuringARestartIsCountedAsTheSkipItIs) {
  const std::string dir = FreshDir("studio-restart-skip");
  auto store = srv::Store::Open(dir + "/events.sqlite", 2);
  srv::Settings settings;
  settings.port = 0;
  srv::Server server(settings, *store);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Start()) + "/events";
  const std::string d = FreshDir("studio-d");
  const RunResult r = RunScript(d,
                                "wait 6\npress SKIP\nwait 1\npress SKIP\nwait 1\npress SKIP\nwait 1\n"
                                "drag 0 0 0\nwait 1.6\npress Restart\npress SKIP\nwait 2\n",
                                {"--events-url", url});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::pair<int, std::string>> attempts;
  for (const auto& row : store->Select(srv::Query::AllEvents)) {
    const auto body = nlohmann::json::parse(*row[2]);
    if (body.contains("attempt")) attempts.emplace_back(body["attempt"]["level"], body["attempt"]["end"]);
  }
  EXPECT_EQ(attempts, (std::vector<std::pair<int, std::string>>{
                          {1, "skipped"}, {2, "skipped"}, {3, "skipped"}, {4, "restarted"}, {4, "skipped"}, {5, "quit"}}));
  server.Stop();
}
