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
// later line {"delivered":[FIRST,LAST]} covers it (a bare {"delivered":N} covers every
// record up to N); records without "pending" (the journal was their back end) count as
// delivered.
// The file stays under MaxBytes: an append that would pass it first rewrites the
// journal to half of it, dropping the oldest delivered records first and only then
// the oldest undelivered ones.
//
// The journal is a regular file in the data folder and nothing else: it is never opened
// through a link, nor when it is a FIFO or a device, and never read past MaxReadBytes.
class EventJournal {
 public:
  static constexpr size_t MaxBytes = 256 * 1024;
  // Appends keep the file under MaxBytes; one far longer is not the game's.
  static constexpr size_t MaxReadBytes = 2 * MaxBytes;
  // A record nests two levels; a line nested deeper than this is not one, and is
  // skipped unparsed (printing such a value again would recurse as deep).
  static constexpr int MaxDepth = 16;
  // A record is a few hundred bytes; a longer line is skipped unparsed too (records keep
  // their members in order, which costs a lookup per member).
  static constexpr size_t MaxLineBytes = 16 * 1024;

  struct Entry {
    Json::Value record;  // as written, "seq" and "pending" included
    uint64_t seq = 0;
    bool delivered = true;
  };
  struct Contents {
    std::vector<Entry> entries;  // in file order
    uint64_t lastSeq = 0;
    // The lines that are no record, "line N: why", in file order (a torn last one too).
    std::vector<std::string> badLines;
  };

  // Throws PlatformError when the file cannot be opened or written. Returns how many
  // undelivered records a rewrite to the bound dropped (0 almost always).
  static size_t Append(const std::string& path, const Json::Value& record);
  // Records numbered first to last, all sent in one batch, have reached the collector.
  static void MarkDelivered(const std::string& path, uint64_t first, uint64_t last);
  // Every whole record line, in order; a missing file is empty.
  static std::vector<Json::Value> Read(const std::string& path);
  // Throws PlatformError when the journal is there but cannot be read (not a regular
  // file, longer than MaxReadBytes).
  static Contents Load(const std::string& path);
  // Rewrites the journal to at most `budget` bytes as described above; returns the
  // number of undelivered records dropped.
  static size_t Compact(const std::string& path, size_t budget);
  // Writes `contents` as the whole journal, within `budget` as Compact does (bad lines
  // and delivery marks go; delivered records lose "pending").
  static size_t Write(const std::string& path, Contents contents, size_t budget);
  // The highest "seq" among the records of the last TailBytes of a regular file (0 when
  // none): numbering goes on past a journal too long to read, so a number the collector
  // has stored is never given again.
  static constexpr size_t TailBytes = 64 * 1024;
  static uint64_t LastSeqOfTail(const std::string& path);
  static std::string DefaultPath();  // "events.jsonl" in the persistent data folder
};

}  // namespace eng
