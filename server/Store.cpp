/*
 * Holds the SQL that both databases share and turns records into the values bound to it. Open
 * picks the backend from the form of the address; the backend applies Migrations, then runs the
 * insert and query texts by their numbered parameters. Cells are text or NULL in both directions,
 * so numbers are formatted here on the way in, and Count parses one on the way out. Column order
 * in a statement and value order in its function must change together.
 */
#include "server/Store.h"

#include <cstdio>

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace srv {

namespace {

// Placeholders are $1, $2, … in order of first use: PostgreSQL's own, and SQLite
// takes them as parameters numbered in that order.
const char* const kQueries[] = {
    // TableVersions
    "SELECT table_version, COUNT(*), COUNT(DISTINCT install), MAX(received) FROM attempts "
    "GROUP BY table_version ORDER BY MAX(received) DESC, table_version",
    // LevelFunnel
    "SELECT level, COUNT(*), COUNT(DISTINCT install), "
    "COUNT(DISTINCT CASE WHEN outcome = 'cleared' THEN install END), "
    "SUM(CASE WHEN outcome = 'restarted' THEN 1 ELSE 0 END), SUM(hints), SUM(undos), "
    "COUNT(DISTINCT CASE WHEN outcome = 'skipped' THEN install END) "
    "FROM attempts WHERE table_version = $1 AND daily IS NULL GROUP BY level ORDER BY level",
    // PlayerLevels
    "SELECT level, install, SUM(seconds), MAX(CASE WHEN outcome = 'cleared' THEN 1 ELSE 0 END) "
    "FROM attempts WHERE table_version = $1 AND daily IS NULL GROUP BY level, install ORDER BY level",
    // LastLevels
    "SELECT a.level, COUNT(*) FROM attempts a JOIN "
    "(SELECT install, MAX(seq) AS last FROM attempts WHERE table_version = $1 AND daily IS NULL GROUP BY install) b "
    "ON a.install = b.install AND a.seq = b.last GROUP BY a.level ORDER BY a.level",
    // DailyDates
    "SELECT daily, COUNT(DISTINCT install), COUNT(DISTINCT CASE WHEN outcome = 'cleared' THEN install END) "
    "FROM attempts WHERE daily IS NOT NULL GROUP BY daily ORDER BY daily",
    // DailyClears
    "SELECT DISTINCT install, daily FROM attempts WHERE daily IS NOT NULL AND outcome = 'cleared' "
    "ORDER BY install, daily",
    // CountEvents
    "SELECT COUNT(*) FROM events",
    // CountAttempts
    "SELECT COUNT(*) FROM attempts",
    // AllEvents
    "SELECT install, seq, body FROM events ORDER BY install, seq",
    // Ping
    "SELECT 1",
};
// Checks the number of texts, not their order: a new query needs its text at the same position as
// its enum value, before Ping, from which kQueryCount is derived.
static_assert(sizeof kQueries / sizeof kQueries[0] == kQueryCount);

}  // namespace

// Versions must rise and the list must not be empty, because the last entry counts as the newest
// known. A schema change needs a new entry at the end; editing an applied one does nothing to
// existing databases, which skip it.
const std::vector<Store::Migration>& Store::Migrations() {
  static const std::vector<Migration> m = {
      {1,
       {"CREATE TABLE events (install TEXT NOT NULL, seq BIGINT NOT NULL, received TEXT NOT NULL, "
        "time TEXT NOT NULL, table_version TEXT NOT NULL, service TEXT NOT NULL, name TEXT NOT NULL, "
        "body TEXT NOT NULL, PRIMARY KEY (install, seq))",
        "CREATE TABLE attempts (install TEXT NOT NULL, seq BIGINT NOT NULL, received TEXT NOT NULL, "
        "table_version TEXT NOT NULL, level INTEGER NOT NULL, outcome TEXT NOT NULL, "
        "seconds DOUBLE PRECISION NOT NULL, placements INTEGER NOT NULL, undos INTEGER NOT NULL, "
        "hints INTEGER NOT NULL, daily TEXT, PRIMARY KEY (install, seq))",
        "CREATE INDEX attempts_by_level ON attempts (table_version, level)",
        "CREATE INDEX attempts_by_daily ON attempts (daily)"}},
  };
  return m;
}

const char* Store::Text(Query q) { return kQueries[static_cast<size_t>(q)]; }

// Install and seq identify a record, so a batch sent again adds nothing and raises no error.
const char* Store::InsertEvent() {
  return "INSERT INTO events (install, seq, received, time, table_version, service, name, body) "
         "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (install, seq) DO NOTHING";
}

const char* Store::InsertAttempt() {
  return "INSERT INTO attempts (install, seq, received, table_version, level, outcome, seconds, placements, "
         "undos, hints, daily) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) "
         "ON CONFLICT (install, seq) DO NOTHING";
}

std::vector<Store::Cell> EventValues(const Record& r, const std::string& received) {
  return {r.install, std::to_string(r.seq), received, r.time, r.table, r.service, r.name, r.body};
}

// Needs r.attempt to be set; SqliteStore::Insert checks that before calling.
std::vector<Store::Cell> AttemptValues(const Record& r, const std::string& received) {
  const Attempt& a = *r.attempt;
  char seconds[32];
  // Seventeen significant digits bring a double back exactly: 0.1 is written as
  // 0.10000000000000001.
  std::snprintf(seconds, sizeof seconds, "%.17g", a.seconds);
  // An empty daily becomes NULL, not an empty text, because the level queries select ordinary
  // attempts with "daily IS NULL".
  return {r.install,
          std::to_string(r.seq),
          received,
          r.table,
          std::to_string(a.level),
          a.end,
          std::string(seconds),
          std::to_string(a.placements),
          std::to_string(a.undos),
          std::to_string(a.hints),
          a.daily.empty() ? Store::Cell() : Store::Cell(a.daily)};
}

// Reads only the first cell, so the query must put a whole number there. No rows or a NULL gives
// 0.
int64_t Store::Count(Query q) {
  const auto rows = Select(q);
  return rows.empty() || !rows[0][0] ? 0 : std::stoll(*rows[0][0]);
}

std::unique_ptr<Store> Store::Open(const std::string& db, size_t connections) {
  // rfind from position 0 matches only at the start, so a file path with the scheme later in it
  // still opens as SQLite. The connections count applies to PostgreSQL alone.
  if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0)
    return std::make_unique<PostgresStore>(db, connections);
  // SQLite would accept an empty name as a temporary database that vanishes on close, losing the
  // records.
  if (db.empty()) throw StoreError("--db: no database named");
  return std::make_unique<SqliteStore>(db);
}

}  // namespace srv
