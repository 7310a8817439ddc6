#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/Record.h"

namespace srv {

// The database could not do what was asked (unreachable, full, refused). The batch in
// hand is not stored; the game sends it again.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The queries the server and the report run; their text is one for every database.
enum class Query {
  TableVersions,  // table, attempts, players, last received
  LevelFunnel,    // $1 table: level, attempts, players, cleared, restarts, hints, undos, skipped
  PlayerLevels,   // $1 table: level, install, seconds, cleared (0/1)
  LastLevels,     // $1 table: level, players whose last attempt it is
  DailyDates,     // date, players, cleared
  DailyClears,    // install, date
  CountEvents,    // events
  CountAttempts,  // attempts
  AllEvents,      // install, seq, body
  Ping,           // 1
};
inline constexpr size_t kQueryCount = static_cast<size_t>(Query::Ping) + 1;

// Where records are kept: SQLite (a file) or PostgreSQL (a postgresql:// address). Both
// have the same tables, made and moved forward by the same numbered migrations, and run
// the same statements, always prepared with their values bound.
class Store {
 public:
  using Cell = std::optional<std::string>;
  using Row = std::vector<Cell>;

  virtual ~Store() = default;
  // Opens `db` (creating an SQLite file and its tables on first start) and brings the
  // schema up to date. Throws StoreError with a one-line reason.
  static std::unique_ptr<Store> Open(const std::string& db, size_t connections = 8);

  // Every record or none, in one transaction. Returns how many were new: a record whose
  // install and seq are stored already is left as it is.
  virtual size_t Insert(const std::vector<Record>& records, const std::string& received) = 0;
  virtual std::vector<Row> Select(Query q, const std::vector<std::string>& params = {}) = 0;
  // The database answers a trivial query.
  virtual bool Healthy() = 0;
  virtual int SchemaVersion() = 0;
  virtual std::string Describe() const = 0;  // "SQLite events.sqlite", no password

  int64_t Count(Query q);

  // The schema's migrations in order; the last one's number is the current version.
  struct Migration {
    int version;
    std::vector<const char*> statements;
  };
  static const std::vector<Migration>& Migrations();
  static const char* Text(Query q);
  static const char* InsertEvent();
  static const char* InsertAttempt();
};

// The values of one record for InsertEvent and InsertAttempt, in their parameter order.
std::vector<Store::Cell> EventValues(const Record& r, const std::string& received);
std::vector<Store::Cell> AttemptValues(const Record& r, const std::string& received);

}  // namespace srv
