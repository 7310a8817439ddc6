#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/services/DependencyStatus.h"

namespace eng {

// The analytics service: named events without parameters. The default records each
// event through Services (memory, then journal or collector).
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual std::string Name() const = 0;
  virtual void LogEvent(const std::string& name) = 0;
  // Checks that the back end can take events; `done` runs on a later frame.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;

  static AnalyticsService& Instance();
  static std::unique_ptr<AnalyticsService> MakeDefault();
  static void SetInstance(std::unique_ptr<AnalyticsService> service);  // null: the default
};

}  // namespace eng
