/*
 * Turns analytics events into records for Services and reports whether their back end can take
 * them. The dependency check is queued as a later Services step, so it judges the back end in use
 * when the step runs, not the one at the time of the call. Platform holds the current service
 * object.
 */
#include "engine/services/AnalyticsService.h"

#include <unistd.h>

#include "engine/platform/Files.h"
#include "engine/services/EventCollector.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"

namespace eng {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

DependencyStatus CheckBackEnd() {
  if (EventCollector* c = Services::Collector()) {
    const std::string& url = c->Url();
    const bool ok = (StartsWith(url, "http://") && url.size() > 7) || (StartsWith(url, "https://") && url.size() > 8);
    return ok ? DependencyStatus::Available : DependencyStatus::UnavailableInvalid;
  }
  try {
    // Without a collector the journal is the back end, so its folder must be writable.
    const std::string& dir = Files::PersistentDataPath();
    return ::access(dir.c_str(), W_OK) == 0 ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
  } catch (const std::exception&) {
    return DependencyStatus::UnavailableMissing;
  }
}

class RecordedAnalytics : public AnalyticsService {
 public:
  std::string Name() const override { return "Tessora Analytics"; }
  void LogEvent(const std::string& name) override {
    // The time is left empty because Services::Record stamps it.
    ServiceEvent e;
    e.service = "analytics";
    e.name = name;
    Services::Record(std::move(e));
  }
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
    Services::Later([done = std::move(done)] {
      if (done) done(CheckBackEnd());
    });
  }
};

}  // namespace

std::unique_ptr<AnalyticsService> AnalyticsService::MakeDefault() { return std::make_unique<RecordedAnalytics>(); }

AnalyticsService& AnalyticsService::Instance() { return Platform::Current().Instance<AnalyticsService>(); }
[[maybe_unused]] static const bool placed = Platform::PlaceInstance<AnalyticsService>(Platform::Order::Services);

void AnalyticsService::SetInstance(std::unique_ptr<AnalyticsService> service) {
  Platform::Current().SetInstance(std::move(service));
}

}  // namespace eng
