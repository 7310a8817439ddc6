#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace srv {

// One level attempt as the game reports it when the attempt ends.
struct Attempt {
  int level = 0;
  std::string end;  // "cleared", "restarted", "skipped", "quit", "daily"
  double seconds = 0;
  int placements = 0;
  int undos = 0;
  int hints = 0;
  std::string daily;  // the daily's date, "YYYY-MM-DD"; empty for a level of the table
};

// A checked record of a batch: the envelope's fields, the event's name, and the record
// as it came (compact JSON), which the store keeps whole.
struct Record {
  std::string install;
  int64_t seq = 0;
  std::string table;
  std::string time;
  std::string service;
  std::string name;  // the event's name, or the start-up call's
  std::string body;
  std::optional<Attempt> attempt;
};

}  // namespace srv
