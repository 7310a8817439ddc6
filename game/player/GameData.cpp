/*
 * Gives a new player record its defaults, writes a record as JSON and reads one back key by key.
 * ReadRecord runs a Reader over the object, and each call looks up one key, checks its type and
 * range, and then either sets the field or adds a phrase to the shared list. Fields are set only
 * after their checks pass, so what the caller put in the record beforehand survives a bad key.
 * to_json and ReadRecord spell the key names separately, so a new field has to be added to both.
 */
#include "game/player/GameData.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

namespace {

std::string Now(std::chrono::hours back = std::chrono::hours(0)) { return eng::Clock::Format(eng::Clock::Now() - back); }

// Adds one phrase to `bad` when the key is present with a value the game cannot use.
class Reader {
 public:
  Reader(const nlohmann::json& j, std::vector<std::string>& bad) : j_(j), bad_(bad) {}

  void Int(const char* key, int32_t& out, int64_t lowest, int64_t highest) {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    int64_t n = 0;
    // Tested first because is_number_integer is also true for unsigned numbers.
    if (v->is_number_unsigned()) {
      const auto u = v->get<uint64_t>();
      // A number above the limit becomes highest + 1, so 18446744073709551615 is reported as too
      // high instead of turning negative in the cast. The limits passed in fit in 32 bits, so the
      // + 1 cannot overflow.
      n = u > uint64_t(highest) ? highest + 1 : int64_t(u);
    } else if (v->is_number_integer()) {
      n = v->get<int64_t>();
    } else {
      // A value written as 5.0 is a floating-point number to the parser and ends up here.
      return Bad(key, *v, v->is_number() ? "is not a whole number" : "is not a number");
    }
    if (n < lowest) return Bad(key, *v, "is below " + std::to_string(lowest));
    if (n > highest) return Bad(key, *v, "is above " + std::to_string(highest));
    out = int32_t(n);
  }

  void Float(const char* key, float& out) {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (!v->is_number()) return Bad(key, *v, "is not a number");
    // Beyond float range the value would become infinite, which saves as null.
    const double n = v->get<double>();
    // The negated test also refuses NaN, for which the comparison is false. 1e39 fails because the
    // largest float is about 3.4e38.
    if (!(std::fabs(n) <= double(std::numeric_limits<float>::max()))) return Bad(key, *v, "is beyond float range");
    out = float(n);
  }

  void Date(const char* key, std::string& out) {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (!v->is_string()) return Bad(key, *v, "is not a date text");
    const auto& text = v->get_ref<const std::string&>();
    if (!eng::Clock::TryParse(text)) return Bad(key, *v, "is not a date of the form YYYY-MM-DD HH:MM:SS");
    out = text;
  }

  void Bool(const char* key, bool& out) {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (!v->is_boolean()) return Bad(key, *v, "is not true or false");
    out = v->get<bool>();
  }

 private:
  const nlohmann::json* Find(const char* key) const {
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  void Bad(const char* key, const nlohmann::json& v, const std::string& why) {
    // The value as the file wrote it, escaped and cut: it comes from outside.
    std::string shown;
    // dump throws on text that is not UTF-8; catching it here lets the remaining keys still be
    // read.
    try {
      shown = v.dump();
    } catch (const nlohmann::json::exception&) {
      shown = "(not UTF-8)";
    }
    bad_.push_back(std::string("\"") + key + "\" " + eng::Log::Quoted(shown) + " " + why);
  }

  // Both members are references, so the JSON object and the list must outlive the Reader.
  const nlohmann::json& j_;
  std::vector<std::string>& bad_;
};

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
  // Starting from an empty object drops whatever `j` held, and the keys then keep the order in
  // which they are added.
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

std::vector<std::string> ReadRecord(const nlohmann::json& j, GameData& d) {
  std::vector<std::string> bad;
  if (!j.is_object()) return {"not a JSON object"};
  Reader r(j, bad);
  r.Int("CurrentLevel", d.CurrentLevel, 0, std::numeric_limits<int32_t>::max());
  r.Date("FirstDay", d.FirstDay);
  r.Date("LatestDay", d.LatestDay);
  r.Date("LatestDataSendDay", d.LatestDataSendDay);
  // The counters start at 1 in a new record, so 0 is refused here although CurrentLevel accepts
  // it.
  r.Int("ContinuousDay", d.ContinuousDay, 1, GameData::MaxDayCount);
  r.Int("AmountPlayDay", d.AmountPlayDay, 1, GameData::MaxDayCount);
  r.Float("AmountPlayTime", d.AmountPlayTime);
  r.Float("ContinuousTime", d.ContinuousTime);
  r.Bool("VIBRATE", d.VIBRATE);
  r.Bool("CurrentLevelStartDataSend", d.CurrentLevelStartDataSend);
  return bad;
}
