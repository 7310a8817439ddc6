/*
 * Keeps records in one SQLite connection whose statements are prepared once and reused. The
 * constructor opens the file, migrates the schema and then prepares, since the statements name
 * tables that must exist by then. The connection is opened without SQLite's own mutex, so Insert
 * and Select hold mutex_ while they use it, and Healthy goes through Select. Database failures
 * surface as StoreError.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <cstdint>

namespace srv {

namespace {

// SQLITE_TRANSIENT (SQLite copies the text before the call returns) without the C cast its macro holds.
sqlite3_destructor_type Transient() { return reinterpret_cast<sqlite3_destructor_type>(std::intptr_t{-1}); }

// Binds values in order; a missing one is SQL NULL.
void Bind(sqlite3_stmt* s, const std::vector<Store::Cell>& values) {
  // A statement that has been stepped refuses new bindings until it is reset.
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  for (size_t i = 0; i < values.size(); ++i) {
    // SQLite numbers parameters from 1, so values[0] goes to $1.
    const int at = static_cast<int>(i) + 1;
    if (values[i])
      sqlite3_bind_text(s, at, values[i]->data(), static_cast<int>(values[i]->size()), Transient());
    else
      sqlite3_bind_null(s, at);
  }
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path) : path_(path) {
  const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still leaves a handle, which holds the message and must be closed; the
    // text is copied first.
    const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open the database " + path + ": " + why);
  }
  // Waits up to 5000 ms for another connection's lock before a call fails as busy.
  sqlite3_busy_timeout(db_, 5000);
  try {
    // WAL: a crash loses at most the batch whose reply was not sent; NORMAL sync is
    // safe against a killed process, which is what the game's resending covers.
    Exec("PRAGMA journal_mode = WAL");
    Exec("PRAGMA synchronous = NORMAL");
    Migrate();
    insertEvent_ = Prepare(InsertEvent());
    insertAttempt_ = Prepare(InsertAttempt());
    // Prepared in enum order, so a query's value is its index in queries_.
    for (size_t q = 0; q < kQueryCount; ++q) queries_.push_back(Prepare(Text(static_cast<Query>(q))));
  } catch (...) {
    // The destructor does not run when the constructor throws, so cleanup happens here. Finalizing
    // a null statement does nothing, and statements must go before the connection can close.
    for (auto* s : queries_) sqlite3_finalize(s);
    sqlite3_finalize(insertEvent_);
    sqlite3_finalize(insertAttempt_);
    sqlite3_close(db_);
    throw;
  }
}

SqliteStore::~SqliteStore() {
  for (auto* s : queries_) sqlite3_finalize(s);
  sqlite3_finalize(insertEvent_);
  sqlite3_finalize(insertAttempt_);
  sqlite3_close(db_);
}

void SqliteStore::Fail(const std::string& what) const {
  throw StoreError(path_ + ": " + what + ": " + sqlite3_errmsg(db_));
}

void SqliteStore::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // SQLite allocated the message, so it is copied before being freed.
    const std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError(path_ + ": " + why);
  }
}

// The caller owns the statement and must finalize it.
sqlite3_stmt* SqliteStore::Prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) Fail("cannot prepare a statement");
  return s;
}

void SqliteStore::Migrate() {
  // Takes the write lock before the version is read, so two servers starting on one file cannot
  // both apply the same migration.
  Exec("BEGIN IMMEDIATE");
  try {
    Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied TEXT NOT NULL)");
    sqlite3_stmt* s = Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    sqlite3_step(s);
    version_ = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    const int known = Migrations().back().version;
    if (version_ > known)
      throw StoreError(path_ + ": the schema is at version " + std::to_string(version_) + ", newer than this server's " +
                       std::to_string(known));
    for (const Migration& m : Migrations()) {
      // In a new file version_ is 0, so migration 1 runs and is recorded; on the next start it is
      // skipped.
      if (m.version <= version_) continue;
      for (const char* sql : m.statements) Exec(sql);
      sqlite3_stmt* mark = Prepare("INSERT INTO schema_migrations (version, applied) VALUES ($1, CURRENT_TIMESTAMP)");
      sqlite3_bind_int(mark, 1, m.version);
      const int rc = sqlite3_step(mark);
      sqlite3_finalize(mark);
      if (rc != SQLITE_DONE) Fail("cannot record a migration");
      version_ = m.version;
    }
    Exec("COMMIT");
  } catch (...) {
    // Called directly, not through Exec, so a failed rollback cannot replace the error being
    // rethrown.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

size_t SqliteStore::Insert(const std::vector<Record>& records, const std::string& received) {
  std::lock_guard lock(mutex_);
  Exec("BEGIN IMMEDIATE");
  size_t added = 0;
  try {
    for (const Record& r : records) {
      Bind(insertEvent_, EventValues(r, received));
      if (sqlite3_step(insertEvent_) != SQLITE_DONE) Fail("cannot store a record");
      // ON CONFLICT DO NOTHING makes this 1 for a new record and 0 for a stored one: three records
      // with one known add 2. It is read before the attempt's insert overwrites it.
      const int changed = sqlite3_changes(db_);
      added += static_cast<size_t>(changed);
      if (r.attempt && changed > 0) {
        Bind(insertAttempt_, AttemptValues(r, received));
        if (sqlite3_step(insertAttempt_) != SQLITE_DONE) Fail("cannot store an attempt");
      }
    }
    Exec("COMMIT");
  } catch (...) {
    // The exception already holds its message, so resetting and rolling back cannot lose it.
    sqlite3_reset(insertEvent_);
    sqlite3_reset(insertAttempt_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  sqlite3_reset(insertEvent_);
  sqlite3_reset(insertAttempt_);
  return added;
}

std::vector<Store::Row> SqliteStore::Select(Query q, const std::vector<std::string>& params) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* s = queries_.at(static_cast<size_t>(q));
  std::vector<Cell> values(params.begin(), params.end());
  Bind(s, values);
  std::vector<Row> rows;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    Row row;
    const int n = sqlite3_column_count(s);
    for (int c = 0; c < n; ++c) {
      if (sqlite3_column_type(s, c) == SQLITE_NULL) {
        row.emplace_back();
      } else {
        // Asking for the text first converts a number, so the byte count then measures that text:
        // a count of 42 gives "42" and 2 bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, c))));
      }
    }
    rows.push_back(std::move(row));
  }
  // Reset before a possible throw, so the shared statement is not left mid-read; the connection
  // still holds the step's error.
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) Fail("cannot read");
  return rows;
}

bool SqliteStore::Healthy() {
  try {
    return !Select(Query::Ping).empty();
  } catch (const StoreError&) {
    return false;
  }
}

int SqliteStore::SchemaVersion() { return version_; }

}  // namespace srv
