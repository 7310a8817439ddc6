#include "game/player/AnalyticsSetting.h"

#include "engine/platform/Log.h"
#include "engine/services/AnalyticsService.h"

void AnalyticsSetting::Start() {
  // Nothing waits for the check; events go to the service whatever it finds.
  eng::AnalyticsService::Instance().CheckAndFixDependencies([](eng::DependencyStatus status) {
    const std::string name = eng::AnalyticsService::Instance().Name();
    if (status == eng::DependencyStatus::Available)
      eng::Log::Info(name + " 초기화 완료");
    else
      eng::Log::Error("Could not resolve all " + name + " dependencies: " + eng::ToString(status));
  });
}
