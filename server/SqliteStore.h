#pragma once
#include <mutex>
#include <string>

#include "server/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace srv {

// One SQLite file in WAL mode, one connection behind a lock: SQLite writes one
// transaction at a time anyway, and WAL keeps readers of other processes (a report)
// from blocking it.
class SqliteStore : public Store {
 public:
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  size_t Insert(const std::vector<Record>& records, const std::string& received) override;
  std::vector<Row> Select(Query q, const std::vector<std::string>& params = {}) override;
  bool Healthy() override;
  int SchemaVersion() override;
  std::string Describe() const override { return "SQLite " + path_; }

 private:
  class Statement;
  void Exec(const char* sql);
  [[noreturn]] void Fail(const std::string& what) const;
  sqlite3_stmt* Prepare(const char* sql);
  void Migrate();

  std::string path_;
  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  sqlite3_stmt* insertEvent_ = nullptr;
  sqlite3_stmt* insertAttempt_ = nullptr;
  std::vector<sqlite3_stmt*> queries_;
  int version_ = 0;
};

}  // namespace srv
