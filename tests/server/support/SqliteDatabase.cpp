/*
 * Gives each test a path for an SQLite file in a new temporary folder and runs raw SQL on it over
 * a short-lived connection of its own. NewDatabase creates only the folder; SQLite makes the file
 * when it is first opened.
 */
#include <sqlite3.h>
#include <stdlib.h>

#include <stdexcept>

#include "support/TestDatabase.h"

namespace srvtest {

std::string NewDatabase() {
  char dir[] = "/tmp/tessora-server-test-XXXXXX";
  if (!mkdtemp(dir)) throw std::runtime_error("mkdtemp failed");
  return std::string(dir) + "/events.sqlite";
}

void ExecRaw(const std::string& address, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(address.c_str(), &db);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // Copied before sqlite3_free releases the message.
  const std::string why = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(why);
}

void FailInsertsAt(const std::string& address, int64_t seq) {
  ExecRaw(address, "CREATE TRIGGER fail_at BEFORE INSERT ON events WHEN NEW.seq = " + std::to_string(seq) +
                       " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
}

std::string Kind() { return "SQLite"; }

}  // namespace srvtest
