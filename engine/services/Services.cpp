#include "engine/services/Services.h"

#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformError.h"
#include "engine/platform/WebClient.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/AttributionSdk.h"
#include "engine/services/EventCollector.h"
#include "engine/services/EventJournal.h"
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

// Runs a journal operation; a journal that cannot be used logs one line per outage.
template <class F>
bool WithJournal(F&& f) {
  auto& s = S();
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

// What the collector starts with: the records earlier runs could not deliver, and the
// journal's last record number to count on from.
void LoadJournal(EventCollector& collector) {
  auto& s = S();
  WithJournal([&](const std::string& path) {
    EventJournal::Contents c = EventJournal::Load(path);
    s.lastSeq = std::max(s.lastSeq, c.lastSeq);
    for (auto& e : c.entries)
      if (!e.delivered) collector.Add(std::move(e.record));
  });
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

void Services::UseJournal() { S().collector.reset(); }

void Services::UseCollector(std::string url) {
  auto& s = S();
  s.collector = std::make_unique<EventCollector>(std::move(url));
  s.collector->onDelivered = [](uint64_t seq) {
    WithJournal([seq](const std::string& path) { EventJournal::MarkDelivered(path, seq); });
  };
  LoadJournal(*s.collector);
  if (s.collector->Pending() > 0) ServicePump::Ensure();
}

bool Services::UsingCollector() { return S().collector != nullptr; }

EventCollector* Services::Collector() { return S().collector.get(); }

void Services::Record(ServiceEvent call) {
  auto& s = S();
  call.time = Clock::Format(Clock::Now());
  Json::Value line = call.ToJson();
  if (s.collector) {
    line["seq"] = ++s.lastSeq;
    line["pending"] = true;
  }
  if (call.isEvent && s.keepEvents) s.events.push_back(std::move(call));
  WithJournal([&](const std::string& path) {
    const size_t dropped = EventJournal::Append(path, line);
    if (dropped > 0 && !s.journalDropLogged) {
      s.journalDropLogged = true;
      Log::Error("event journal: full (" + std::to_string(EventJournal::MaxBytes / 1024) + " KiB); " +
                 std::to_string(dropped) + " undelivered events dropped, oldest first");
    }
  });
  if (s.collector) {
    s.collector->Add(std::move(line));
    ServicePump::Ensure();
  }
}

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
  if (c->Pending() > 0)
    Log::Error("event collector: " + std::to_string(c->Pending()) + " events not delivered at exit" +
               (s.journalFailed ? " are lost" : " wait in the journal for the next start"));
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
  AnalyticsService::SetInstance(nullptr);
  SocialSdk::SetInstance(nullptr);
  AttributionSdk::Reset();
}

}  // namespace eng
