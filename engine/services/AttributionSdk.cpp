/*
 * Keeps at most one attribution configuration in Platform state and records the start call through
 * Services. The stored optional doubles as the started flag: StartSdk fills it, Started and Config
 * read it, and Reset empties it so that the next start is recorded again.
 */
#include "engine/services/AttributionSdk.h"

#include "engine/platform/Platform.h"
#include "engine/services/Services.h"

namespace eng {

namespace {
struct AttributionState {
  std::optional<AttributionConfig> config;
};
std::optional<AttributionConfig>& Current() { return Platform::Current().State<AttributionState>().config; }
[[maybe_unused]] const bool placed = Platform::Place<AttributionState>(Platform::Order::Services);

const char* Text(AttributionEnvironment e) { return e == AttributionEnvironment::Production ? "production" : "sandbox"; }

const char* Text(AttributionLogLevel l) {
  switch (l) {
    case AttributionLogLevel::Verbose: return "verbose";
    case AttributionLogLevel::Debug: return "debug";
    case AttributionLogLevel::Info: return "info";
    case AttributionLogLevel::Warn: return "warn";
    case AttributionLogLevel::Error: return "error";
    case AttributionLogLevel::Suppress: return "suppress";
  }
  // Reached only by a value that matches no enumerator, such as a cast integer.
  return "info";
}
}  // namespace

AttributionConfig::AttributionConfig(std::string token, AttributionEnvironment env, bool allowSuppress)
    : appToken(std::move(token)), environment(env), allowSuppressLogLevel(allowSuppress) {}

Json::Value AttributionConfig::ToJson() const {
  Json::Value j = Json::Value::object();
  j["appToken"] = appToken;
  j["environment"] = Text(environment);
  j["allowSuppressLogLevel"] = allowSuppressLogLevel;
  j["logLevel"] = Text(logLevel);
  j["sendInBackground"] = sendInBackground;
  return j;
}

void AttributionSdk::StartSdk(const AttributionConfig& config) {
  // A second start keeps the first configuration, as a started SDK would.
  if (Current()) return;
  Current() = config;
  ServiceEvent call;
  call.service = "attribution";
  call.name = "Start";
  // Marks a start-up call: Services::Record keeps it out of the event list, and its JSON uses the
  // keys "call" and "config".
  call.isEvent = false;
  call.parameters = config.ToJson();
  Services::Record(std::move(call));
}

bool AttributionSdk::Started() { return Current().has_value(); }

// Refers to the live state, so a held reference sees a later start or reset; it is empty before
// the first start.
const std::optional<AttributionConfig>& AttributionSdk::Config() { return Current(); }

void AttributionSdk::Reset() { Current().reset(); }

}  // namespace eng
