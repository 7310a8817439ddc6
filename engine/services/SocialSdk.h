#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Json.h"

namespace eng {

// The social SDK: app events with a value to sum and a parameter table. The default
// finishes initialising on a later frame and records through Services.
class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // `done` runs once initialisation has finished (on a later frame).
  virtual void Init(std::function<void()> done) = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const Json::Value& parameters) = 0;

  static SocialSdk& Instance();
  static std::unique_ptr<SocialSdk> MakeDefault();
  static void SetInstance(std::unique_ptr<SocialSdk> sdk);  // null: the default
};

}  // namespace eng
