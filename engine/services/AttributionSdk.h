#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/Json.h"

namespace eng {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Suppress };

struct AttributionConfig {
  AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel);

  std::string appToken;
  AttributionEnvironment environment;
  bool allowSuppressLogLevel;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  bool sendInBackground = false;

  Json::Value ToJson() const;
};

// The attribution SDK's own component: it sits on a scene object of its own, and the
// SDK is started once with a configuration. The game sends it nothing else; the start
// is written to the back end (journal or collector) as a call.
class AttributionSdk : public Component {
 public:
  static void StartSdk(const AttributionConfig& config);
  static bool Started();
  static const std::optional<AttributionConfig>& Config();
  static void Reset();
};

}  // namespace eng
