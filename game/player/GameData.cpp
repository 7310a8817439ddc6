#include "game/player/GameData.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/platform/Clock.h"
#include "engine/platform/PlatformError.h"

namespace {

std::string Now(std::chrono::hours back = std::chrono::hours(0)) { return eng::Clock::Format(eng::Clock::Now() - back); }

[[noreturn]] void WrongType(const char* key, const char* want) {
  throw eng::PlatformError(std::string("\"") + key + "\" is not " + want);
}

void ReadInt(const eng::Json::Value& j, const char* key, int32_t& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number_unsigned()) {
    auto v = it->get<uint64_t>();
    if (v > uint64_t(std::numeric_limits<int32_t>::max())) WrongType(key, "a 32-bit integer");
    out = int32_t(v);
  } else if (it->is_number_integer()) {
    auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      WrongType(key, "a 32-bit integer");
    out = int32_t(v);
  } else {
    WrongType(key, "an integer");
  }
}

void ReadFloat(const eng::Json::Value& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_number()) WrongType(key, "a number");
  // Beyond float range the value would become infinite, which saves as null and then
  // no longer loads: refuse it here, as an integer outside int32 is refused.
  const double v = it->get<double>();
  if (std::fabs(v) > double(std::numeric_limits<float>::max())) WrongType(key, "a number within float range");
  out = float(v);
}

void ReadString(const eng::Json::Value& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_string()) WrongType(key, "a string");
  out = it->get<std::string>();
}

void ReadBool(const eng::Json::Value& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_boolean()) WrongType(key, "true or false");
  out = it->get<bool>();
}

}  // namespace

GameData::GameData() {
  FirstDay = Now();
  LatestDay = Now();
  LatestDataSendDay = Now(std::chrono::hours(24));
}

GameData::GameData(int currentLevel, std::string firstday, std::string latestDay, std::string currentDay,
                   int continuousDay, int amountPlayDay, float amount, float continuous, bool vibrate,
                   bool startDataSend)
    : CurrentLevel(currentLevel),
      FirstDay(std::move(firstday)),
      LatestDay(std::move(latestDay)),
      LatestDataSendDay(std::move(currentDay)),
      ContinuousDay(continuousDay),
      AmountPlayDay(amountPlayDay),
      AmountPlayTime(amount),
      ContinuousTime(continuous),
      VIBRATE(vibrate),
      CurrentLevelStartDataSend(startDataSend) {}

void to_json(eng::Json::Value& j, const GameData& d) {
  j = eng::Json::Value::object();
  j["CurrentLevel"] = d.CurrentLevel;
  j["FirstDay"] = d.FirstDay;
  j["LatestDay"] = d.LatestDay;
  j["LatestDataSendDay"] = d.LatestDataSendDay;
  j["ContinuousDay"] = d.ContinuousDay;
  j["AmountPlayDay"] = d.AmountPlayDay;
  j["AmountPlayTime"] = d.AmountPlayTime;
  j["ContinuousTime"] = d.ContinuousTime;
  j["VIBRATE"] = d.VIBRATE;
  j["CurrentLevelStartDataSend"] = d.CurrentLevelStartDataSend;
}

void from_json(const eng::Json::Value& j, GameData& d) {
  if (!j.is_object()) throw eng::PlatformError("not a JSON object");
  ReadInt(j, "CurrentLevel", d.CurrentLevel);
  // A negative level has no record, so no start could build it.
  if (d.CurrentLevel < 0) throw eng::PlatformError("\"CurrentLevel\" is below 0");
  ReadString(j, "FirstDay", d.FirstDay);
  ReadString(j, "LatestDay", d.LatestDay);
  ReadString(j, "LatestDataSendDay", d.LatestDataSendDay);
  ReadInt(j, "ContinuousDay", d.ContinuousDay);
  ReadInt(j, "AmountPlayDay", d.AmountPlayDay);
  ReadFloat(j, "AmountPlayTime", d.AmountPlayTime);
  ReadFloat(j, "ContinuousTime", d.ContinuousTime);
  ReadBool(j, "VIBRATE", d.VIBRATE);
  ReadBool(j, "CurrentLevelStartDataSend", d.CurrentLevelStartDataSend);
}
