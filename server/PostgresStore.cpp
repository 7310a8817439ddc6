/*
 * Runs the store's statements over a bounded pool of libpq connections. The constructor opens the
 * first connection, migrates the schema on it and prepares the statements; further connections are
 * opened on demand, up to the maximum. Insert and Select each hold a Lease, which takes a
 * connection through Acquire and returns it through Release. The mutex guards the idle list and
 * the count of open connections, while network work is done outside it. Failed statements and
 * connections surface as StoreError.
 */
#include "server/PostgresStore.h"

#include <libpq-fe.h>

#include <memory>

namespace srv {

namespace {

const char* const kInsertEvent = "insert_event";
const char* const kInsertAttempt = "insert_attempt";

// Prepare and Select both build the name from the query's number, so the two agree without a table
// of names.
std::string QueryName(size_t q) { return "query_" + std::to_string(q); }

// libpq's messages span lines; a log line and a reply take one.
std::string OneLine(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The Result owns the PGresult and clears it on each way out, including when Check throws.
Result Exec(PGconn* c, const char* sql) { return Result(PQexec(c, sql), &PQclear); }

// An empty cell becomes a null pointer, which libpq sends as SQL NULL. The pointers borrow from
// the values, which must live until the call returns.
Result ExecPrepared(PGconn* c, const std::string& name, const std::vector<Store::Cell>& values) {
  std::vector<const char*> v(values.size());
  for (size_t i = 0; i < values.size(); ++i) v[i] = values[i] ? values[i]->c_str() : nullptr;
  return Result(PQexecPrepared(c, name.c_str(), static_cast<int>(v.size()), v.data(), nullptr, nullptr, 0), &PQclear);
}

// PQresultStatus reports a null result as a fatal error, so a result libpq could not make fails
// here too.
bool Ok(const Result& r) {
  const auto s = PQresultStatus(r.get());
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// PQerrorMessage describes the connection's latest operation, so call this before running anything
// else on it.
[[noreturn]] void Fail(PGconn* c, const std::string& what) { throw StoreError("PostgreSQL: " + what + ": " + OneLine(PQerrorMessage(c))); }

void Check(PGconn* c, const Result& r, const std::string& what) {
  if (!Ok(r)) Fail(c, what);
}

}  // namespace

// A connection taken from the pool for one call, given back when the call ends.
class PostgresStore::Lease {
 public:
  // If Acquire throws, the Lease was never constructed and its destructor does not run, so nothing
  // is released that was not taken.
  explicit Lease(PostgresStore& s) : store_(s), c_(s.Acquire()) {}
  ~Lease() { store_.Release(c_); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  PGconn* get() const { return c_; }

 private:
  PostgresStore& store_;
  PGconn* c_;
};

// Connecting here makes a bad URL or an unreachable database fail at construction instead of at
// the first request. At least one connection is allowed, since a maximum of 0 would leave Acquire
// waiting for ever.
PostgresStore::PostgresStore(const std::string& url, size_t connections) : url_(url), max_(std::max<size_t>(1, connections)) {
  PGconn* c = Connect();
  describe_ = std::string("PostgreSQL ") + PQhost(c) + ":" + PQport(c) + "/" + PQdb(c);
  try {
    // Migrate goes first: the server checks a statement's tables when it is prepared, and the
    // migrations may have yet to make them.
    Migrate(c);
    Prepare(c);
  } catch (...) {
    // A constructor that throws gets no destructor call, and the connection is not in the idle
    // list yet, so it is closed here.
    PQfinish(c);
    throw;
  }
  idle_.push_back(c);
  open_ = 1;
}

// Closes the idle connections, so each Lease must have ended before the store is destroyed.
PostgresStore::~PostgresStore() {
  for (PGconn* c : idle_) PQfinish(c);
}

PGconn* PostgresStore::Connect() {
  PGconn* c = PQconnectdb(url_.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    // The message belongs to the connection and must be copied before PQfinish frees it. libpq
    // wants PQfinish even after a failed connect.
    const std::string why = OneLine(PQerrorMessage(c));
    PQfinish(c);
    throw StoreError("PostgreSQL: cannot connect: " + why);
  }
  Exec(c, "SET client_min_messages = warning");
  return c;
}

// Prepared statements belong to one session, so this runs for each new or reset connection. No
// parameter types are given; the server infers them from the SQL.
void PostgresStore::Prepare(PGconn* c) {
  auto prepare = [c](const std::string& name, const char* sql) {
    Check(c, Result(PQprepare(c, name.c_str(), sql, 0, nullptr), &PQclear), "cannot prepare " + name);
  };
  prepare(kInsertEvent, InsertEvent());
  prepare(kInsertAttempt, InsertAttempt());
  for (size_t q = 0; q < kQueryCount; ++q) prepare(QueryName(q), Text(static_cast<Query>(q)));
}

// Brings the schema up to the last known version in one transaction. PostgreSQL rolls back table
// changes as well, so a failure halfway leaves the schema as it was. The advisory lock lasts until
// the transaction ends; a server that waited for it then reads the version the other one recorded.
void PostgresStore::Migrate(PGconn* c) {
  Check(c, Exec(c, "BEGIN"), "cannot begin");
  try {
    // Servers starting together on one database migrate one after the other.
    Check(c, Exec(c, "SELECT pg_advisory_xact_lock(7301955)"), "cannot lock for the migration");
    Check(c, Exec(c, "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied TEXT NOT NULL)"),
          "cannot make schema_migrations");
    Result r = Exec(c, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    Check(c, r, "cannot read the schema version");
    version_ = std::stoi(PQgetvalue(r.get(), 0, 0));
    // Takes the last entry as the newest, so the list must be non-empty and in rising order of
    // version.
    const int known = Migrations().back().version;
    if (version_ > known)
      throw StoreError("PostgreSQL: the schema is at version " + std::to_string(version_) + ", newer than this server's " +
                       std::to_string(known));
    for (const Migration& m : Migrations()) {
      // With the schema at version 2 and migrations 1 to 4 known, only 3 and 4 run.
      if (m.version <= version_) continue;
      for (const char* sql : m.statements) Check(c, Exec(c, sql), "migration " + std::to_string(m.version));
      const std::string v = std::to_string(m.version);
      const char* values[] = {v.c_str()};
      Check(c,
            Result(PQexecParams(c, "INSERT INTO schema_migrations (version, applied) VALUES ($1, CURRENT_TIMESTAMP)", 1,
                                nullptr, values, nullptr, nullptr, 0),
                   &PQclear),
            "cannot record migration " + v);
      version_ = m.version;
    }
    Check(c, Exec(c, "COMMIT"), "cannot commit the migration");
  } catch (...) {
    Exec(c, "ROLLBACK");
    throw;
  }
}

// Hands out an idle connection, or opens one while fewer than the maximum are open; otherwise it
// waits, without a time limit, for a Release or a failed open.
PGconn* PostgresStore::Acquire() {
  PGconn* c = nullptr;
  {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < max_; });
    if (!idle_.empty()) {
      c = idle_.back();
      idle_.pop_back();
    } else {
      // The place is claimed under the lock, before connecting, so threads that connect at the
      // same time cannot go over the maximum.
      ++open_;
    }
  }
  try {
    if (!c) {
      c = Connect();
      Prepare(c);
    } else if (PQstatus(c) != CONNECTION_OK) {
      // The database went away since this connection's last use: a reset connection
      // has lost its prepared statements.
      PQreset(c);
      if (PQstatus(c) != CONNECTION_OK) Fail(c, "cannot reconnect");
      Prepare(c);
    }
  } catch (...) {
    // The connection is null when Connect threw, as it has closed its own. Giving the place back
    // and waking a waiter matters: otherwise each failure would shrink the pool until callers
    // waited for ever.
    if (c) PQfinish(c);
    std::lock_guard lock(mutex_);
    --open_;
    freed_.notify_one();
    throw;
  }
  return c;
}

// A broken connection goes back as well; Acquire checks its status at the next use. The open count
// stays, since the connection still holds its place.
void PostgresStore::Release(PGconn* c) {
  std::lock_guard lock(mutex_);
  idle_.push_back(c);
  freed_.notify_one();
}

// Stores the batch in one transaction, all or nothing, and returns how many event rows were added.
size_t PostgresStore::Insert(const std::vector<Record>& records, const std::string& received) {
  Lease lease(*this);
  PGconn* c = lease.get();
  Check(c, Exec(c, "BEGIN"), "cannot begin");
  size_t added = 0;
  try {
    for (const Record& r : records) {
      Result e = ExecPrepared(c, kInsertEvent, EventValues(r, received));
      Check(c, e, "cannot store a record");
      const int changed = std::atoi(PQcmdTuples(e.get()));
      added += static_cast<size_t>(changed);
      // An event insert that changed no row skips its attempt too, so an attempt is stored only
      // along with a newly added event.
      if (r.attempt && changed > 0) Check(c, ExecPrepared(c, kInsertAttempt, AttemptValues(r, received)), "cannot store an attempt");
    }
    Check(c, Exec(c, "COMMIT"), "cannot commit");
  } catch (...) {
    // On a broken connection there is nothing to send the rollback to; the server drops an
    // unfinished transaction when its session ends.
    if (PQstatus(c) == CONNECTION_OK) Exec(c, "ROLLBACK");
    throw;
  }
  return added;
}

std::vector<Store::Row> PostgresStore::Select(Query q, const std::vector<std::string>& params) {
  Lease lease(*this);
  PGconn* c = lease.get();
  std::vector<Cell> values(params.begin(), params.end());
  Result r = ExecPrepared(c, QueryName(static_cast<size_t>(q)), values);
  Check(c, r, "cannot read");
  std::vector<Row> rows;
  const int n = PQntuples(r.get()), cols = PQnfields(r.get());
  rows.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Row row;
    for (int k = 0; k < cols; ++k) {
      // PQgetvalue gives an empty string for NULL, so this test is what keeps NULL apart from
      // empty text.
      if (PQgetisnull(r.get(), i, k))
        row.emplace_back();
      else
        row.emplace_back(std::string(PQgetvalue(r.get(), i, k), static_cast<size_t>(PQgetlength(r.get(), i, k))));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Goes through the pool like other reads, so it waits while each connection is in use.
bool PostgresStore::Healthy() {
  try {
    return !Select(Query::Ping).empty();
  } catch (const StoreError&) {
    return false;
  }
}

}  // namespace srv
