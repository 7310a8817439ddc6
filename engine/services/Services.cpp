#include "engine/services/Services.h"

#include <chrono>
#include <cstdlib>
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
  std::vector<LaterStep> later;
  bool journalFailed = false;  // one error line per run, not one per event
};

ServicesState& S() { return Platform::Current().State<ServicesState>(); }
[[maybe_unused]] const bool placed = Platform::Place<ServicesState>(Platform::Order::Services);

uint64_t CurrentFrame() { return Runtime::Exists() ? Runtime::Get().clock().frameCount : 0; }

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

void Services::UseCollector(std::string url) { S().collector = std::make_unique<EventCollector>(std::move(url)); }

bool Services::UsingCollector() { return S().collector != nullptr; }

EventCollector* Services::Collector() { return S().collector.get(); }

void Services::Record(ServiceEvent call) {
  auto& s = S();
  call.time = Clock::Format(Clock::Now());
  if (call.isEvent) s.events.push_back(call);
  if (s.collector) {
    s.collector->Add(call.ToJson());
    ServicePump::Ensure();
    return;
  }
  try {
    EventJournal::Append(EventJournal::DefaultPath(), call.ToJson());
    s.journalFailed = false;
  } catch (const PlatformError& e) {
    if (!s.journalFailed) Log::Error(std::string("event journal: ") + e.what());
    s.journalFailed = true;
  }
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
  if (s.collector) {
    s.collector->Flush();
    s.collector->Poll();
  }
}

bool Services::Busy() {
  const auto& s = S();
  return !s.later.empty() || (s.collector && (s.collector->Pending() > 0 || s.collector->InFlight() > 0));
}

void Services::Shutdown(double maxSeconds) {
  auto& s = S();
  if (!s.collector) return;
  s.collector->Flush();
  if (WebClient::Instance().FinishesOnItsOwn()) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  for (;;) {
    WebClient::Instance().Poll();
    s.collector->Poll();
    if (s.collector->InFlight() == 0 || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (s.collector->InFlight() > 0) Log::Error("event collector: events still in flight at exit are dropped");
}

void Services::Reset() {
  auto& s = S();
  s.collector.reset();
  s.events.clear();
  s.later.clear();
  s.journalFailed = false;
  AnalyticsService::SetInstance(nullptr);
  SocialSdk::SetInstance(nullptr);
  AttributionSdk::Reset();
}

}  // namespace eng
