// The event journal over any text, as a start finds it. Properties:
//  - reading never fails on a file within the read bound, and every line is either a
//    record, a delivery mark or one bad line; every record prints and parses back as
//    itself (no depth or size that the printer cannot take);
//  - the start (with a collector) names each bad line in one error line, up to its
//    limit, plus one for the rest; with bad lines the journal is kept aside byte for
//    byte and the new one holds the same waiting records and reads without a bad line;
//    a journal with none stays as it was;
//  - an append ends the journal with that record, whatever the text before it;
//  - a delivery mark over the waiting records' range leaves none waiting, and a
//    rewrite keeps every waiting record it has room for.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformError.h"
#include "engine/services/EventCollector.h"
#include "engine/services/EventJournal.h"
#include "engine/services/Services.h"
#include "fuzz/Check.h"

namespace {

std::string g_dir;

std::multiset<uint64_t> Waiting(const eng::EventJournal::Contents& c) {
  std::multiset<uint64_t> out;
  for (const auto& e : c.entries)
    if (!e.delivered) out.insert(e.seq);
  return out;
}

size_t LineCount(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n + (!text.empty() && text.back() != '\n');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = FuzzDataDir("journal") + "/journal";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::Platform platform;
  eng::Log::Quiet(true);
  eng::Files::SetPersistentDataPath(g_dir);
  const std::string path = eng::EventJournal::DefaultPath();
  const std::string aside = path + ".corrupt";
  eng::Files::Remove(aside);
  eng::Files::WriteText(path, text);

  eng::EventJournal::Contents read;
  try {
    read = eng::EventJournal::Load(path);
  } catch (const eng::PlatformError& e) {
    FUZZ_CHECK(text.size() > eng::EventJournal::MaxReadBytes, std::string("a journal in bounds did not read: ") + e.what());
    return 0;
  }
  size_t marks = 0;
  for (const auto& v : eng::EventJournal::Read(path)) marks += v.contains("delivered") && v.size() == 1;
  FUZZ_CHECK(marks == 0, "a delivery mark was read as a record");
  for (const auto& e : read.entries) {
    const std::string printed = eng::Json::Dump(e.record);
    FUZZ_CHECK(eng::Json::Parse(printed) == e.record, "a record does not print back as itself: " + printed.substr(0, 200));
  }
  FUZZ_CHECK(read.entries.size() + read.badLines.size() <= LineCount(text), "more records and bad lines than lines");

  // The start, with a collector that is never polled.
  eng::Log::Take();
  eng::Services::UseCollector("http://127.0.0.1:1/events");
  size_t errors = 0;  // the journal's own (the outbox may also say it overflowed)
  for (const auto& l : eng::Log::Take()) errors += l.error && l.text.rfind("event journal:", 0) == 0;
  const size_t most = eng::Services::JournalLinesNamed;
  const size_t named = read.badLines.size() > most ? most + 1 : read.badLines.size();
  FUZZ_CHECK(errors == named, std::to_string(errors) + " error lines for " + std::to_string(read.badLines.size()) +
                                   " bad lines");
  FUZZ_CHECK(eng::Services::Collector()->Pending() <= Waiting(read).size(), "the collector took more than waits");
  if (read.badLines.empty()) {
    FUZZ_CHECK(!eng::Files::Exists(aside) && eng::Files::ReadText(path) == text, "a good journal was changed at start");
  } else {
    FUZZ_CHECK(eng::Files::Exists(aside) && eng::Files::ReadText(aside) == text, "a journal with bad lines was not kept aside whole");
    const auto again = eng::EventJournal::Load(path);
    FUZZ_CHECK(again.badLines.empty(), "the journal written again has bad lines: " + again.badLines.front());
    // Printed again, a record may grow (1e5 is 100000.0): only a journal well within the
    // bound surely keeps all.
    if (text.size() <= eng::EventJournal::MaxBytes / 4)
      FUZZ_CHECK(Waiting(again) == Waiting(read), "the journal written again lost waiting records");
  }
  eng::Services::Reset();

  // An append ends the journal with its record.
  eng::Json::Value record = {{"service", "analytics"}, {"name", "appended"}, {"seq", 1u << 30}, {"pending", true}};
  eng::EventJournal::Append(path, record);
  const auto appended = eng::EventJournal::Load(path);
  FUZZ_CHECK(!appended.entries.empty() && appended.entries.back().record == record, "an append did not end the journal");

  // Every waiting record delivered, then a rewrite.
  const auto waiting = Waiting(appended);
  if (!waiting.empty()) eng::EventJournal::MarkDelivered(path, *waiting.begin(), *waiting.rbegin());
  FUZZ_CHECK(Waiting(eng::EventJournal::Load(path)).empty(), "a mark over every waiting record left some waiting");
  record["seq"] = (1u << 30) + 1;
  eng::EventJournal::Append(path, record);
  const auto before = Waiting(eng::EventJournal::Load(path));
  const size_t dropped = eng::EventJournal::Compact(path, eng::EventJournal::MaxBytes);
  const auto after = eng::EventJournal::Load(path);
  FUZZ_CHECK(after.badLines.empty(), "a rewritten journal has bad lines");
  FUZZ_CHECK(Waiting(after).size() + dropped == before.size(), "a rewrite lost waiting records it did not count");
  eng::Files::Remove(path);
  eng::Files::Remove(aside);
  return 0;
}
