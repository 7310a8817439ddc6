#include "engine/services/AnalyticsService.h"

#include <unistd.h>

#include "engine/platform/Files.h"
#include "engine/services/EventCollector.h"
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

std::unique_ptr<AnalyticsService>& Slot() {
  static std::unique_ptr<AnalyticsService> s;
  return s;
}

}  // namespace

AnalyticsService& AnalyticsService::Instance() {
  auto& s = Slot();
  if (!s) s = std::make_unique<RecordedAnalytics>();
  return *s;
}

void AnalyticsService::SetInstance(std::unique_ptr<AnalyticsService> service) { Slot() = std::move(service); }

}  // namespace eng
