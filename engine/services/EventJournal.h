#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace eng {

// The event journal: one JSON object per line, appended. Each line goes out in one
// write() on a descriptor opened with O_APPEND, so lines of one process never mix;
// a crash can at worst leave a torn last line, which the next append closes off
// with a line break and the reader skips.
//
// A record meant for a collector carries its number "seq" and "pending":true until a
// later line {"delivered":N} covers every record up to N; records without "pending"
// (the journal was their back end) count as delivered.
// The file stays under MaxBytes: an append that would pass it first rewrites the
// journal to half of it, dropping the oldest delivered records first and only then
// the oldest undelivered ones.
class EventJournal {
 public:
  static constexpr size_t MaxBytes = 256 * 1024;

  struct Entry {
    Json::Value record;  // as written, "seq" and "pending" included
    uint64_t seq = 0;
    bool delivered = true;
  };
  struct Contents {
    std::vector<Entry> entries;  // in file order
    uint64_t lastSeq = 0;
  };

  // Throws PlatformError when the file cannot be opened or written. Returns how many
  // undelivered records a rewrite to the bound dropped (0 almost always).
  static size_t Append(const std::string& path, const Json::Value& record);
  // Records up to `seq` have reached the collector.
  static void MarkDelivered(const std::string& path, uint64_t seq);
  // Every whole record line, in order; a missing file is empty.
  static std::vector<Json::Value> Read(const std::string& path);
  static Contents Load(const std::string& path);
  // Rewrites the journal to at most `budget` bytes as described above; returns the
  // number of undelivered records dropped.
  static size_t Compact(const std::string& path, size_t budget);
  static std::string DefaultPath();  // "events.jsonl" in the persistent data folder
};

}  // namespace eng
