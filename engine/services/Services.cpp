#include "engine/services/Services.h"

#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformError.h"
#include "engine/platform/WebClient.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/AttributionSdk.h"
#include "engine/services/EventCollector.h"
#include "engine/services/EventJournal.h"
#include "engine/services/InstallId.h"
#include "engine/services/ServicePump.h"
#include "engine/services/SocialSdk.h"

namespace eng {

namespace {

struct LaterStep {
  uint64_t frame;  // runs once the runtime is past this frame
  std::function<void()> step;
};

struct ServicesState {
  std::unique_ptr<EventCollector> collector;
  std::vector<ServiceEvent> events;
  bool keepEvents = true;
  std::vector<LaterStep> later;
  uint64_t lastSeq = 0;  // the journal's last record number (with a collector)
  bool journalFailed = false;  // one error line per run, not one per event
  bool journalDropLogged = false;
  bool journalOpened = false;  // this run has looked the journal over
  std::string tableVersion;  // of the level table, for the envelope
};

ServicesState& S() { return Platform::Current().State<ServicesState>(); }
[[maybe_unused]] const bool placed = Platform::Place<ServicesState>(Platform::Order::Services);

uint64_t CurrentFrame() { return Runtime::Exists() ? Runtime::Get().clock().frameCount : 0; }

// Game time with a runtime (so headless runs retry on the same frames every time),
// else real time.
double Now() {
  if (Runtime::Exists()) return Runtime::Get().clock().time;
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Only the copy that holds the data folder writes the journal: two copies would number
// their records alike, and one's delivery marks would cover the other's records.
bool OtherCopyHasTheFolder() {
  std::string why;
  return Files::HoldDataFolder(why) == FileSystem::Lock::Held;
}

// Runs a journal operation; a journal that cannot be used logs one line per outage.
template <class F>
bool WithJournal(F&& f) {
  auto& s = S();
  if (OtherCopyHasTheFolder()) return false;
  try {
    f(EventJournal::DefaultPath());
    s.journalFailed = false;
    return true;
  } catch (const PlatformError& e) {
    if (!s.journalFailed) Log::Error(std::string("event journal: ") + e.what());
    s.journalFailed = true;
    return false;
  }
}

// The journal as this run finds it, once. One that cannot be read at all is kept aside
// and a new one begins. Lines that are no record are named one error line each; the
// journal is then kept aside whole and written again from its records, so a line is
// named at one start only and nothing is lost.
EventJournal::Contents OpenJournal() {
  auto& s = S();
  if (s.journalOpened || OtherCopyHasTheFolder()) return {};
  s.journalOpened = true;
  const std::string path = EventJournal::DefaultPath();
  EventJournal::Contents c;
  try {
    c = EventJournal::Load(path);
  } catch (const PlatformError& e) {
    c.lastSeq = EventJournal::LastSeqOfTail(path);
    Log::Error(std::string("event journal: ") + e.what() + "; " + Files::KeepAside(path) + "; a new journal begins");
    return c;
  }
  if (c.badLines.empty()) return c;
  for (size_t i = 0; i < c.badLines.size() && i < Services::JournalLinesNamed; ++i)
    Log::Error("event journal: " + path + " " + c.badLines[i] + "; skipped");
  if (c.badLines.size() > Services::JournalLinesNamed)
    Log::Error("event journal: " + path + ": " + std::to_string(c.badLines.size() - Services::JournalLinesNamed) +
               " more lines skipped");
  const std::string aside = Files::KeepAside(path);
  if (aside.rfind("kept aside", 0) != 0) return c;  // left as it is: named again next start
  Log::Info("event journal: " + path + " " + aside + "; its records go on in a new journal");
  WithJournal([&](const std::string& p) { EventJournal::Write(p, c, EventJournal::MaxBytes); });
  return c;
}

// The envelope of a record meant for the collector. A record an older game journaled
// without the install id gets it on its way out: the id belongs to the data folder.
void Envelope(Json::Value& line) {
  if (!line.contains("install")) line["install"] = InstallId::Get();
  if (!line.contains("table") && !S().tableVersion.empty()) line["table"] = S().tableVersion;
}

void Journal(const Json::Value& line) {
  auto& s = S();
  WithJournal([&](const std::string& path) {
    const size_t dropped = EventJournal::Append(path, line);
    if (dropped > 0 && !s.journalDropLogged) {
      s.journalDropLogged = true;
      Log::Error("event journal: full (" + std::to_string(EventJournal::MaxBytes / 1024) + " KiB); " +
                 std::to_string(dropped) + " undelivered events dropped, oldest first");
    }
  });
}

// Journals a record for the collector and hands it over.
void Send(Json::Value line) {
  auto& s = S();
  line["seq"] = ++s.lastSeq;
  line["pending"] = true;
  Envelope(line);
  Journal(line);
  s.collector->Add(std::move(line));
  ServicePump::Ensure();
}

// What the collector starts with: the records earlier runs could not deliver, and the
// journal's last record number to count on from.
void LoadJournal(EventCollector& collector, EventJournal::Contents c) {
  auto& s = S();
  s.lastSeq = std::max(s.lastSeq, c.lastSeq);
  for (auto& e : c.entries)
    if (!e.delivered) {
      Envelope(e.record);
      collector.Add(std::move(e.record));
    }
}

}  // namespace

void Services::Configure(const std::string& eventsUrl) {
  std::string url = eventsUrl;
  if (url.empty())
    if (const char* env = std::getenv("TESSORA_EVENTS_URL")) url = env;
  if (url.empty())
    UseJournal();
  else
    UseCollector(url);
}

void Services::UseJournal() {
  S().collector.reset();
  OpenJournal();
}

void Services::UseCollector(std::string url) {
  auto& s = S();
  if (OtherCopyHasTheFolder()) {
    // Record numbers are the holder's to give: any this copy gave would be ones the
    // holder has given or will, and the server keeps one record per number.
    s.collector.reset();
    Log::Info("event collector: another copy of the game holds the data folder " + Files::PersistentDataPath() +
              "; this one sends no events");
    return;
  }
  s.collector = std::make_unique<EventCollector>(std::move(url));
  s.collector->onDelivered = [](uint64_t first, uint64_t last) {
    WithJournal([&](const std::string& path) { EventJournal::MarkDelivered(path, first, last); });
    // Records the outbox had no room for wait in the journal; they go once it is empty.
    EventCollector* c = S().collector.get();
    if (c && c->Pending() == 0 && c->Dropped() > 0) {
      c->ClearDropped();
      WithJournal([&](const std::string& path) { LoadJournal(*c, EventJournal::Load(path)); });
    }
  };
  LoadJournal(*s.collector, OpenJournal());
  if (s.collector->Pending() > 0) ServicePump::Ensure();
}

bool Services::UsingCollector() { return S().collector != nullptr; }

EventCollector* Services::Collector() { return S().collector.get(); }

void Services::Record(ServiceEvent call) {
  auto& s = S();
  call.time = Clock::Format(Clock::Now());
  Json::Value line = call.ToJson();
  if (call.isEvent && s.keepEvents) s.events.push_back(std::move(call));
  if (s.collector) return Send(std::move(line));
  Journal(line);
}

void Services::Report(const std::string& name, Json::Value detail) {
  if (!S().collector) return;
  Json::Value line = Json::Value::object();
  line["time"] = Clock::Format(Clock::Now());
  line["service"] = "game";
  line["name"] = name;
  line[name] = std::move(detail);
  Send(std::move(line));
}

void Services::SetTableVersion(std::string version) { S().tableVersion = std::move(version); }

const std::string& Services::TableVersion() { return S().tableVersion; }

void Services::KeepEvents(bool on) {
  auto& s = S();
  s.keepEvents = on;
  if (!on) std::vector<ServiceEvent>().swap(s.events);
}

const std::vector<ServiceEvent>& Services::Events() { return S().events; }

void Services::Later(std::function<void()> step) {
  S().later.push_back({CurrentFrame(), std::move(step)});
  ServicePump::Ensure();
}

void Services::Poll() {
  auto& s = S();
  const uint64_t now = CurrentFrame();
  std::vector<std::function<void()>> due;
  for (auto it = s.later.begin(); it != s.later.end();) {
    if (now == 0 || it->frame < now) {
      due.push_back(std::move(it->step));
      it = s.later.erase(it);
    } else {
      ++it;
    }
  }
  // Steps may schedule more steps or record calls; those wait for their own turn.
  for (auto& step : due) step();
  if (s.collector) s.collector->Poll(Now());
}

bool Services::Busy() {
  const auto& s = S();
  const EventCollector* c = s.collector.get();
  return !s.later.empty() || (c && (c->InFlight() > 0 || (c->Pending() > 0 && !c->Down())));
}

double Services::SecondsUntilRetry() {
  const EventCollector* c = S().collector.get();
  if (!c || c->Pending() == 0 || c->InFlight() > 0 || !c->Down()) return std::numeric_limits<double>::infinity();
  return std::max(0.0, c->RetryAt() - Now());
}

void Services::Shutdown(double maxSeconds) {
  auto& s = S();
  EventCollector* c = s.collector.get();
  if (!c || c->Pending() == 0) return;
  // One more try even in a retry wait; a batch that fails now ends the wait.
  c->RetryNow();
  if (WebClient::Instance().FinishesOnItsOwn()) {
    c->Poll(Now());  // sent now; the browser finishes it after this frame
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  for (;;) {
    c->Poll(Now());
    WebClient::Instance().Poll();
    if ((c->InFlight() == 0 && (c->Pending() == 0 || c->Down())) || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (c->Pending() == 0) return;
  // What waits is what the journal holds undelivered, the outbox's overflow included.
  size_t waiting = 0;
  const bool kept = WithJournal([&](const std::string& path) {
    for (const auto& e : EventJournal::Load(path).entries) waiting += !e.delivered;
  });
  if (kept && waiting > 0)
    Log::Error("event collector: " + std::to_string(waiting) + " events not delivered at exit wait in the journal for the next start");
  else
    Log::Error("event collector: " + std::to_string(c->Pending()) + " events not delivered at exit are lost");
}

void Services::Reset() {
  auto& s = S();
  s.collector.reset();
  s.events.clear();
  s.keepEvents = true;
  s.later.clear();
  s.lastSeq = 0;
  s.journalFailed = false;
  s.journalDropLogged = false;
  s.journalOpened = false;
  AnalyticsService::SetInstance(nullptr);
  SocialSdk::SetInstance(nullptr);
  AttributionSdk::Reset();
}

}  // namespace eng
