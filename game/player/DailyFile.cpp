/*
 * Keeps the daily puzzle's streak, total and last cleared date, and moves them to and from a small
 * JSON file. Dates are compared as day numbers, so month and year ends need no special case.
 * Reading, writing and setting a bad file aside go through DataManager, which shares its folder
 * lock and failure counts with the main save.
 */
#include "game/player/DailyFile.h"

#include <exception>
#include <limits>
#include <optional>

#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "game/player/DataManager.h"
#include "game/rules/DailyLevel.h"

std::string DailyFile::GetPath() { return eng::Files::PathCombine(eng::Files::PersistentDataPath(), "daily"); }

namespace {
std::optional<int64_t> Day(const std::string& text) {
  const auto d = DailyLevel::Date::Parse(text);
  return d ? std::optional<int64_t>(d->Days()) : std::nullopt;
}
}  // namespace

bool DailyFile::Values::Clear(const std::string& date) {
  const auto day = Day(date);
  const auto last = Day(LastCleared);
  // A LastCleared that does not parse, as before the first clear, blocks nothing, and the streak
  // then starts at 1.
  if (!day || (last && *day <= *last)) return false;
  // With a streak of 3 ending on day 10, clearing day 11 gives 4 and clearing day 13 gives 1. A
  // streak already at the int maximum also restarts at 1.
  Streak = last && *day == *last + 1 && Streak < std::numeric_limits<int>::max() ? Streak + 1 : 1;
  if (Cleared < std::numeric_limits<int>::max()) ++Cleared;
  LastCleared = date;
  return true;
}

int DailyFile::Values::StreakOn(const std::string& today) const {
  const auto day = Day(today);
  const auto last = Day(LastCleared);
  // A streak ending on day 10 shows on days 10 and 11 and is 0 from day 12. A today earlier than
  // the last clear, as after the clock is set back, gives 0 too.
  return day && last && *day - *last <= 1 && *day >= *last ? Streak : 0;
}

DailyFile::Values DailyFile::Load() {
  const std::string path = GetPath();
  Values v;
  std::string reason;
  if (const auto j = DataManager::ReadRecordFile(path, reason)) {
    for (const char* key : {"Streak", "Cleared"}) {
      const auto it = j->find(key);
      if (it == j->end()) continue;
      // The type test comes first because get would throw on a string or an object. A fraction
      // such as 3.0 is refused as well.
      if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > std::numeric_limits<int>::max()) {
        reason = std::string("\"") + key + "\" is not a whole number from 0 up";
        break;
      }
      (std::string(key) == "Streak" ? v.Streak : v.Cleared) = it->get<int>();
    }
    const auto last = j->find("LastCleared");
    if (reason.empty() && last != j->end()) {
      if (!last->is_string() || (!last->get<std::string>().empty() && !Day(last->get<std::string>())))
        reason = "\"LastCleared\" is not a date YYYY-MM-DD";
      else
        v.LastCleared = last->get<std::string>();
    }
  }
  // ReadRecordFile fills in reason when it returns nothing, so this one test covers both an
  // unreadable file and a bad value.
  if (reason.empty()) return v;
  eng::Log::Error(eng::Log::Path(path) + " is not a daily record (" + reason + "); " + DataManager::KeepAside(path) +
                  "; starting a new one");
  // One bad value discards the whole record, including fields already read into v.
  return Values{};
}

void DailyFile::Save(const Values& values) {
  if (!DataManager::TakeFolder()) return;
  eng::Json::Value j = eng::Json::Value::object();
  j["Streak"] = values.Streak;
  j["Cleared"] = values.Cleared;
  j["LastCleared"] = values.LastCleared;
  DataManager::WriteDataFile(GetPath(), eng::Json::Dump(j), "cannot save the daily record: ", "the daily record");
}
