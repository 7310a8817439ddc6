/*
 * Forwards game events to the analytics and social services, and holds an angle helper and two ad
 * entry points that show no ad here.
 */
#include "game/player/Util.h"

#include <cmath>

#include "engine/platform/Log.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/SocialSdk.h"

// Analytics gets every call; other suffixes than the two below stop there. For example, (3, "_s")
// logs "level_3_s", then "Level Started" with {"Level Started": 3}.
void Util::SendData(int level, const std::string& text) {
  eng::AnalyticsService::Instance().LogEvent("level_" + std::to_string(level) + text);
  std::string name;
  if (text == "_s") name = "Level Started";
  else if (text == "_c") name = "Level Complete";
  else return;
  eng::Json::Value parameters = eng::Json::Value::object();
  parameters[name] = level;
  eng::SocialSdk::Instance().LogAppEvent(name, 1.0f, parameters);
}

void Util::SendData(const std::string& text) { eng::AnalyticsService::Instance().LogEvent(text); }

float Util::GetAngle(eng::Vec2 _from, eng::Vec2 _to) {
  const eng::Vec2 d = _to - _from;
  float angle = std::atan2(d.y, d.x) * 180.0f / 3.1415927f;
  // atan2 yields -180 to 180, so straight down, -90, becomes 270.
  if (angle < 0) angle += 360.0f;
  // A tiny negative angle rounds up to 360 in single precision; keep the range half-open.
  if (angle >= 360.0f) angle = 0.0f;
  return angle;
}

void Util::ShowADInterstitial() { eng::Log::Info("유틸에서 전면광고가 요청됐음"); }

void Util::ShowADReward() {}
