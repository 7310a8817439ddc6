// The server's batch reader over any body. Properties: it never throws or crashes; a
// refused body gets a one-line printable reason and keeps no record; an accepted one
// keeps between 1 and maxRecords records of one install, each within the bounds, and
// reading the kept records' own texts again gives the same records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/Check.h"
#include "server/BatchReader.h"

namespace {

bool Printable(const std::string& s) {
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7f) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  srv::BatchLimits limits;
  limits.maxRecords = 20;
  limits.maxRecordBytes = 2048;
  const srv::Batch b = srv::ReadBatch(body, limits);
  if (!b.ok) {
    FUZZ_CHECK(b.records.empty(), "a refused batch kept records");
    FUZZ_CHECK(!b.reason.empty() && b.reason.size() < 200 && Printable(b.reason), "reason: " + b.reason);
    return 0;
  }
  FUZZ_CHECK(!b.records.empty() && b.records.size() <= limits.maxRecords, "record count " + std::to_string(b.records.size()));
  std::string again = "[";
  for (const auto& r : b.records) {
    FUZZ_CHECK(r.install == b.records.front().install, "two installs in one batch");
    FUZZ_CHECK(r.install.size() == 32 && r.seq >= 1 && r.body.size() <= limits.maxRecordBytes, "a record out of bounds");
    FUZZ_CHECK(!r.name.empty() && Printable(r.service), "a record without its name");
    FUZZ_CHECK(r.attempt.has_value() == (r.service == "game"), "an attempt on another service");
    if (again.size() > 1) again += ',';
    again += r.body;
  }
  again += ']';
  const srv::Batch b2 = srv::ReadBatch(again, limits);
  FUZZ_CHECK(b2.ok && b2.records.size() == b.records.size(), "the kept records do not read again: " + b2.reason);
  for (size_t i = 0; i < b.records.size(); ++i)
    FUZZ_CHECK(b2.records[i].body == b.records[i].body && b2.records[i].seq == b.records[i].seq, "a record changed on reading again");
  return 0;
}
