#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "server/Record.h"

namespace srvtest {

// A fresh, empty database for one test: an SQLite file in a new temporary folder in the
// SQLite test binary, a new database on the shared throwaway cluster in the PostgreSQL
// one. Returns its --db address.
std::string NewDatabase();
// Test-only raw SQL on that database (to break it on purpose).
void ExecRaw(const std::string& address, const std::string& sql);
// From now on, storing the record with this seq fails inside the database.
void FailInsertsAt(const std::string& address, int64_t seq);
// Which database the binary tests ("SQLite" or "PostgreSQL"); empty when it cannot run.
std::string Kind();

// Records as the game sends them.
srv::Record Event(const std::string& install, int64_t seq, const std::string& name, const std::string& table = "aaaabbbbccccdddd");
srv::Record AttemptRecord(const std::string& install, int64_t seq, int level, const std::string& end, double seconds,
                          int hints = 0, int undos = 0, const std::string& daily = "",
                          const std::string& table = "aaaabbbbccccdddd");
std::string Install(int n);  // a valid install id made from n

}  // namespace srvtest
