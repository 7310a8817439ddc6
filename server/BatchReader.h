#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "server/BatchLimits.h"
#include "server/Record.h"

namespace srv {

// The outcome of reading one POST /events body: every record checked, or the first
// fault as one line ("record 3: seq: not a positive whole number"). Nothing of a bad
// batch is kept.
struct Batch {
  bool ok = false;
  std::string reason;
  std::vector<Record> records;
};

// A body is a JSON array of records, all of one install. Each record is an object:
//   install  32 lowercase hex digits, made once per data folder
//   seq      the journal's number of the record, 1 and up
//   table    the level table's version, 8 to 64 lowercase hex digits (absent: none)
//   time     the device's local clock, "YYYY-MM-DD HH:MM:SS"
//   service  "analytics", "social", "attribution" or "game"
//   name     the event's name (or "call" for a start-up call), printable text
//   value    optional number; parameters / config optional objects
//   attempt  for service "game", name "attempt": the attempt's object (see Attempt)
// Other members are kept as they came.
Batch ReadBatch(std::string_view body, const BatchLimits& limits = {});

}  // namespace srv
