/*
 * Gives the tests a PostgreSQL server of their own: a script starts one cluster before the first
 * test, and every NewDatabase call creates another database on it. The cluster's URL sits in a
 * static string that the free functions read. It stays empty when the start fails, and Kind then
 * returns an empty text, so a caller must check Kind before asking for a database.
 */
#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>

#include "support/TestDatabase.h"

namespace srvtest {

namespace {

// One cluster for the whole binary, started before the first test and removed after
// the last (pg-cluster beside this file).
class Cluster : public ::testing::Environment {
 public:
  void SetUp() override {
    char dir[] = "/tmp/tessora-pg-XXXXXX";
    if (!mkdtemp(dir)) return;
    dir_ = dir;
    const std::string cmd = std::string(TESSORA_SOURCE_DIR) + "/tests/server/pg-cluster start " + dir_;
    FILE* p = popen(cmd.c_str(), "r");
    char line[256] = {};
    if (p && fgets(line, sizeof line, p)) url_ = line;
    const int rc = p ? pclose(p) : -1;
    while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
    // A failed script may still have printed a line, so its exit status decides whether the URL
    // counts.
    if (rc != 0) url_.clear();
    if (url_.empty()) std::fprintf(stderr, "PostgreSQL tests skipped: the throwaway cluster did not start (see above)\n");
  }
  void TearDown() override {
    if (dir_.empty()) return;
    const std::string cmd = std::string(TESSORA_SOURCE_DIR) + "/tests/server/pg-cluster stop " + dir_;
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "pg-cluster stop failed\n");
  }
  static const std::string& Url() { return url_; }

 private:
  std::string dir_;
  static inline std::string url_;
};

// Registered while globals are initialised, before the tests run; gtest owns the object and
// deletes it.
[[maybe_unused]] auto* const cluster = ::testing::AddGlobalTestEnvironment(new Cluster);

void Exec(const std::string& url, const std::string& sql) {
  PGconn* c = PQconnectdb(url.c_str());
  PGresult* r = PQexec(c, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  // Copied because the message belongs to the connection and goes with PQfinish.
  const std::string why = PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error(why);
}

}  // namespace

std::string NewDatabase() {
  static std::atomic<int> n{0};
  const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++n);
  Exec(Cluster::Url(), "CREATE DATABASE " + name);
  const std::string& base = Cluster::Url();
  // Swaps the part after the last slash: a URL ending in /postgres becomes one ending in /t4711_1
  // for process 4711.
  return base.substr(0, base.rfind('/') + 1) + name;
}

void ExecRaw(const std::string& address, const std::string& sql) { Exec(address, sql); }

void FailInsertsAt(const std::string& address, int64_t seq) {
  Exec(address,
       "CREATE FUNCTION fail_at() RETURNS trigger AS $$ BEGIN IF NEW.seq = " + std::to_string(seq) +
           " THEN RAISE EXCEPTION 'refused by the test'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
  Exec(address, "CREATE TRIGGER fail_at BEFORE INSERT ON events FOR EACH ROW EXECUTE FUNCTION fail_at()");
}

std::string Kind() { return Cluster::Url().empty() ? "" : "PostgreSQL"; }

}  // namespace srvtest
