#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "server/Store.h"

struct pg_conn;

namespace srv {

// PostgreSQL through libpq: a small pool of connections, each with every statement
// prepared once. A connection that broke (the database restarted) is reset on its next
// use; while the database is away, calls fail with StoreError and the game resends.
class PostgresStore : public Store {
 public:
  PostgresStore(const std::string& url, size_t connections);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  size_t Insert(const std::vector<Record>& records, const std::string& received) override;
  std::vector<Row> Select(Query q, const std::vector<std::string>& params = {}) override;
  bool Healthy() override;
  int SchemaVersion() override { return version_; }
  std::string Describe() const override { return describe_; }

 private:
  class Lease;
  pg_conn* Connect();
  void Prepare(pg_conn* c);
  void Migrate(pg_conn* c);
  pg_conn* Acquire();
  void Release(pg_conn* c);

  std::string url_;
  std::string describe_;
  size_t max_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<pg_conn*> idle_;
  size_t open_ = 0;
  int version_ = 0;
};

}  // namespace srv
