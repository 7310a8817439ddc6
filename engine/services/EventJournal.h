#pragma once
#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace eng {

// The event journal: one JSON object per line, appended. Each line goes out in one
// write() on a descriptor opened with O_APPEND, so lines of one process never mix;
// a crash can at worst leave a torn last line, which the next append closes off
// with a line break and the reader skips.
class EventJournal {
 public:
  // Throws PlatformError when the file cannot be opened or written.
  static void Append(const std::string& path, const Json::Value& record);
  // Every whole line that parses as a JSON object, in order; a missing file is empty.
  static std::vector<Json::Value> Read(const std::string& path);
  static std::string DefaultPath();  // "events.jsonl" in the persistent data folder
};

}  // namespace eng
