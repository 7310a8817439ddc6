// The store's promises, run on SQLite and on PostgreSQL alike.
#include <gtest/gtest.h>

#include <cmath>

#include "server/Report.h"
#include "server/Store.h"
#include "support/TestDatabase.h"

using namespace srvtest;

namespace {

// Gives each test a fresh database with a Store open on it. NewDatabase and Kind come from the
// support code of the binary's own database, so the same tests run on both.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps gtest from running the test body, which would otherwise
    // dereference a null store.
    if (Kind().empty()) GTEST_SKIP() << "no database to test on";
    address = NewDatabase();
    store = srv::Store::Open(address, 2);
  }
  std::string address;
  std::unique_ptr<srv::Store> store;
};

// Throws on a level that is not there, so the test fails with its number. The reference points
// into f and is good only while f lives.
const srv::Funnel::Level& LevelOf(const srv::Funnel& f, int level) {
  for (const auto& l : f.levels)
    if (l.level == level) return l;
  throw std::runtime_error("no level " + std::to_string(level));
}

}  // namespace

TEST_F(StoreTest, ARecordIsStoredOnceHoweverOftenItComes) {
  const std::vector<srv::Record> batch = {Event(Install(1), 1, "level_1_s"), AttemptRecord(Install(1), 2, 1, "cleared", 9.5),
                                          Event(Install(2), 1, "level_1_s")};
  EXPECT_EQ(store->Insert(batch, "2026-03-01 12:00:00"), 3u);
  // Install and seq together name a record, so the same batch sent five seconds later adds
  // nothing; a new arrival time does not make it new.
  EXPECT_EQ(store->Insert(batch, "2026-03-01 12:00:05"), 0u);
  // A resend that overlaps: only the new record counts.
  EXPECT_EQ(store->Insert({batch[1], AttemptRecord(Install(1), 3, 2, "quit", 4)}, "2026-03-01 12:00:09"), 1u);
  // Three records from the first batch and one from the overlap. An attempt is counted among the
  // events as well, so the two attempts are part of the four.
  EXPECT_EQ(store->Count(srv::Query::CountEvents), 4);
  EXPECT_EQ(store->Count(srv::Query::CountAttempts), 2);
  const auto rows = store->Select(srv::Query::AllEvents);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(*rows[0][0], Install(1));
  EXPECT_EQ(*rows[0][2], batch[0].body);
}

TEST_F(StoreTest, ABatchTheDatabaseRefusesHalfwayLeavesNothing) {
  // Seq 3 sits in the middle of the batch, so the zero counts below show that the records around
  // it are not kept either. The trigger stays in the database, which is why the last insert sends
  // just seq 1 and 2.
  FailInsertsAt(address, 3);
  std::vector<srv::Record> batch;
  for (int64_t s = 1; s <= 5; ++s) batch.push_back(AttemptRecord(Install(7), s, 1, "restarted", 1));
  EXPECT_THROW(store->Insert(batch, "2026-03-01 12:00:00"), srv::StoreError);
  EXPECT_EQ(store->Count(srv::Query::CountEvents), 0);
  EXPECT_EQ(store->Count(srv::Query::CountAttempts), 0);
  // The store goes on working for the records it can take.
  EXPECT_EQ(store->Insert({batch[0], batch[1]}, "2026-03-01 12:00:01"), 2u);
}

TEST_F(StoreTest, TextThatLooksLikeSqlIsStoredAsText) {
  srv::Record r = Event(Install(3), 1, "x'); DROP TABLE events; --");
  r.body = "{\"name\":\"x'); DROP TABLE events; --\"}";
  EXPECT_EQ(store->Insert({r}, "2026-03-01 12:00:00"), 1u);
  EXPECT_EQ(store->Count(srv::Query::CountEvents), 1);
  EXPECT_EQ(*store->Select(srv::Query::AllEvents)[0][2], r.body);
  // A table version that is an injection finds nothing and breaks nothing.
  EXPECT_TRUE(store->Select(srv::Query::LevelFunnel, {"' OR 1=1 --"}).empty());
}

TEST_F(StoreTest, TheSchemaIsMadeOnceAndARefusedNewerOneNamesItsVersion) {
  EXPECT_EQ(store->SchemaVersion(), srv::Store::Migrations().back().version);
  store->Insert({Event(Install(4), 1, "main_g")}, "2026-03-01 12:00:00");
  store.reset();
  store = srv::Store::Open(address, 1);  // a second start keeps what was stored
  EXPECT_EQ(store->Count(srv::Query::CountEvents), 1);
  store.reset();
  // Stands for a database already migrated by a newer program: 99 is above the versions this one
  // knows, so Open has to refuse it by name.
  ExecRaw(address, "INSERT INTO schema_migrations (version, applied) VALUES (99, 'later')");
  try {
    srv::Store::Open(address, 1);
    FAIL() << "a newer schema was accepted";
  } catch (const srv::StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("version 99"), std::string::npos) << e.what();
  }
}

// Four players over three levels:
//   A: 1 cleared 10 s; 2 restarted 5 s, cleared 7 s; 3 skipped
//   B: 1 cleared 20 s; 2 cleared 30 s; 3 quit
//   C: 1 restarted 3 s, cleared 4 s; 2 quit
//   D: 1 cleared 30 s
TEST_F(StoreTest, TheFunnelCountsPlayersSharesMediansAndDropOff) {
  // Seq runs on across levels for each player, because a repeated install and seq would be dropped
  // as a resend.
  const std::string A = Install(10), B = Install(11), C = Install(12), D = Install(13);
  store->Insert({AttemptRecord(A, 1, 1, "cleared", 10, 1, 2), AttemptRecord(A, 2, 2, "restarted", 5),
                 AttemptRecord(A, 3, 2, "cleared", 7, 2), AttemptRecord(A, 4, 3, "skipped", 1)},
                "2026-03-01 12:00:00");
  store->Insert({AttemptRecord(B, 1, 1, "cleared", 20), AttemptRecord(B, 2, 2, "cleared", 30), AttemptRecord(B, 3, 3, "quit", 8)},
                "2026-03-01 12:00:00");
  store->Insert({AttemptRecord(C, 1, 1, "restarted", 3), AttemptRecord(C, 2, 1, "cleared", 4), AttemptRecord(C, 3, 2, "quit", 2)},
                "2026-03-01 12:00:00");
  // D only has an event on level 2, not an attempt, so level 2 does not count D as a player and
  // level 1 counts D as dropped.
  store->Insert({AttemptRecord(D, 1, 1, "cleared", 30), Event(D, 2, "level_2_s")}, "2026-03-01 12:00:00");
  // Another table version is counted apart.
  store->Insert({AttemptRecord(D, 3, 1, "skipped", 1, 0, 0, "", "0000111122223333")}, "2026-03-01 12:00:00");

  const srv::Funnel f = srv::Funnel::Read(*store, "aaaabbbbccccdddd", 20, "");
  ASSERT_EQ(f.levels.size(), 3u);
  const auto& l1 = LevelOf(f, 1);
  EXPECT_EQ(l1.players, 4);
  // A, B and D have one attempt each and C two. The per-attempt rates divide by these 5: one
  // restart gives 0.2, A's one hint 0.2 and A's two undos 0.4.
  EXPECT_EQ(l1.attempts, 5);
  EXPECT_EQ(l1.cleared, 4);
  EXPECT_DOUBLE_EQ(l1.clearShare, 1.0);
  EXPECT_DOUBLE_EQ(l1.restartsPerAttempt, 0.2);
  EXPECT_DOUBLE_EQ(l1.hintsPerAttempt, 0.2);
  EXPECT_DOUBLE_EQ(l1.undosPerAttempt, 0.4);
  // C's time is the sum of both attempts, 3 + 4 = 7. Sorted 7, 10, 20, 30, an even count takes the
  // mean of the middle two: (10 + 20) / 2.
  EXPECT_DOUBLE_EQ(*l1.medianSeconds, 15);  // of 10, 20, 7, 30
  EXPECT_DOUBLE_EQ(l1.dropShare, 0.25);     // D
  const auto& l2 = LevelOf(f, 2);
  EXPECT_EQ(l2.players, 3);
  EXPECT_NEAR(l2.clearShare, 2.0 / 3, 1e-12);
  // C quit without a clear and stays out of the median, which leaves (12 + 30) / 2.
  EXPECT_DOUBLE_EQ(*l2.medianSeconds, 21);  // A's 5 + 7 and B's 30
  EXPECT_NEAR(l2.dropShare, 1.0 / 3, 1e-12);  // C
  const auto& l3 = LevelOf(f, 3);
  EXPECT_EQ(l3.players, 2);
  EXPECT_EQ(l3.cleared, 0);
  EXPECT_FALSE(l3.medianSeconds.has_value());
  EXPECT_DOUBLE_EQ(l3.skipShare, 0.5);
  // No level follows this one, so both of its players count as dropped.
  EXPECT_DOUBLE_EQ(l3.dropShare, 1.0);

  // The newest table version is the default; the other one is listed.
  ASSERT_EQ(f.tables.size(), 2u);
  const srv::Funnel other = srv::Funnel::Read(*store, "0000111122223333", 20, "");
  ASSERT_EQ(other.levels.size(), 1u);
  EXPECT_DOUBLE_EQ(other.levels[0].skipShare, 1.0);
}

// A streak is a run of dates with a cleared daily. B plays on 03-01 without clearing it, which
// breaks the run and leaves a longest streak of 1. The map goes from longest streak to number of
// players, so A gives {3, 1} and B gives {1, 1}.
TEST_F(StoreTest, TheDailyCountsPlayersPerDateAndTheLongestStreaks) {
  const std::string A = Install(20), B = Install(21);
  int64_t seq = 0;
  std::vector<srv::Record> batch;
  for (const char* d : {"2026-02-27", "2026-02-28", "2026-03-01", "2026-03-03"})  // across a month's end
    batch.push_back(AttemptRecord(A, ++seq, 0, "cleared", 40, 0, 0, d));
  store->Insert(batch, "2026-03-03 12:00:00");
  store->Insert({AttemptRecord(B, 1, 0, "cleared", 50, 0, 0, "2026-02-28"), AttemptRecord(B, 2, 0, "restarted", 9, 0, 0, "2026-03-01"),
                 AttemptRecord(B, 3, 0, "quit", 9, 0, 0, "2026-03-01"), AttemptRecord(B, 4, 0, "cleared", 20, 0, 0, "2026-03-02")},
                "2026-03-03 12:00:00");
  const srv::Funnel f = srv::Funnel::Read(*store, "", 20, "");
  EXPECT_TRUE(f.levels.empty());  // daily attempts are not levels of the table
  ASSERT_EQ(f.daily.size(), 5u);
  EXPECT_EQ(f.daily[2].date, "2026-03-01");
  // B's two attempts that day count as one player; only A cleared, so the share is 1 / 2.
  EXPECT_EQ(f.daily[2].players, 2);
  EXPECT_EQ(f.daily[2].cleared, 1);
  EXPECT_DOUBLE_EQ(f.daily[2].clearShare, 0.5);
  // A: 02-27, 02-28, 03-01 in a row, then 03-03; B: 02-28, then 03-02.
  EXPECT_EQ(f.streaks, (std::map<int, int64_t>{{1, 1}, {3, 1}}));
}

TEST_F(StoreTest, ALevelFarAboveItsStageStandsOut) {
  // Ten players through a stage of five levels; six of them skip level 3.
  int64_t seq = 0;
  for (int p = 0; p < 10; ++p) {
    std::vector<srv::Record> batch;
    for (int level = 1; level <= 5; ++level)
      batch.push_back(AttemptRecord(Install(100 + p), ++seq, level, level == 3 && p < 6 ? "skipped" : "cleared", 10));
    store->Insert(batch, "2026-03-01 12:00:00");
  }
  const srv::Funnel f = srv::Funnel::Read(*store, "", 5, "");
  bool found = false;
  // Level 3 has 6 skips among 10 players, 0.6, while the stage's five shares 0, 0, 0.6, 0, 0 have
  // the median 0.
  for (const auto& o : f.standouts) {
    if (o.level == 3 && o.what == "skip share") {
      found = true;
      EXPECT_DOUBLE_EQ(o.value, 0.6);
      EXPECT_DOUBLE_EQ(o.stageMedian, 0);
    }
    EXPECT_NE(o.level, 2);
  }
  EXPECT_TRUE(found);
}
