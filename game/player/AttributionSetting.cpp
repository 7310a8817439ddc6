/*
 * Builds the SDK configuration from the scene's token, then puts the SDK component on a new object
 * before starting the SDK with that configuration.
 */
#include "game/player/AttributionSetting.h"

#include "engine/core/Runtime.h"
#include "engine/services/AttributionSdk.h"

void AttributionSetting::Start() {
  eng::AttributionConfig config(AppToken, eng::AttributionEnvironment::Production, true);
  config.logLevel = eng::AttributionLogLevel::Info;
  config.sendInBackground = true;
  eng::GameObject* sdk = eng::RT().CreateObject("AttributionSdk");
  sdk->AddComponent<eng::AttributionSdk>();
  eng::AttributionSdk::StartSdk(config);
}
