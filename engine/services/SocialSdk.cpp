/*
 * Stands in for a social SDK by turning its calls into ServiceEvents handed to Services::Record,
 * with initialisation finishing in a step queued through Services::Later. The current Platform
 * holds the instance, and both Instance and SetInstance go through it.
 */
#include "engine/services/SocialSdk.h"

#include "engine/platform/Platform.h"
#include "engine/services/Services.h"

namespace eng {

namespace {

class RecordedSocialSdk : public SocialSdk {
 public:
  bool IsInitialized() const override { return *initialized_; }
  void Init(std::function<void()> done) override {
    // The flag is shared so a completion that outlives a replaced SDK touches nothing freed.
    Services::Later([flag = initialized_, done = std::move(done)] {
      *flag = true;
      if (done) done();
    });
  }
  void ActivateApp() override {
    ServiceEvent e;
    e.service = "social";
    e.name = "ActivateApp";
    // A plain call rather than an event, so it goes to the journal but not to the record behind
    // Services::Events().
    e.isEvent = false;
    Services::Record(std::move(e));
  }
  void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const Json::Value& parameters) override {
    ServiceEvent e;
    e.service = "social";
    e.name = name;
    if (valueToSum) e.value = double(*valueToSum);
    // A null table is recorded as an empty object, so the recorded parameters are not null when
    // the caller has none.
    e.parameters = parameters.is_null() ? Json::Value::object() : parameters;
    Services::Record(std::move(e));
  }

 private:
  std::shared_ptr<bool> initialized_ = std::make_shared<bool>(false);
};

}  // namespace

std::unique_ptr<SocialSdk> SocialSdk::MakeDefault() { return std::make_unique<RecordedSocialSdk>(); }

SocialSdk& SocialSdk::Instance() { return Platform::Current().Instance<SocialSdk>(); }
[[maybe_unused]] static const bool placed = Platform::PlaceInstance<SocialSdk>(Platform::Order::Services);

void SocialSdk::SetInstance(std::unique_ptr<SocialSdk> sdk) { Platform::Current().SetInstance(std::move(sdk)); }

}  // namespace eng
