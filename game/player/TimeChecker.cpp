/*
 * Counts play days on the live record and reports them as events. DayCount compares calendar days,
 * updates the counters, sends the events, then stamps both dates and saves, so a second call on
 * the same day returns early.
 */
#include "game/player/TimeChecker.h"

#include "engine/platform/Clock.h"
#include "game/player/Data.h"
#include "game/player/DataManager.h"
#include "game/player/Util.h"

namespace {
// Flooring to whole days makes differences count midnights, not 24-hour spans: 23:50 to 00:10 the
// next day is 1.
date::sys_days::rep Day(eng::LocalTime t) { return date::floor<date::days>(t).time_since_epoch().count(); }

// Counting stops at the highest count a player can reach, so no start can overflow it.
int32_t NextDay(int32_t count) { return count >= GameData::MaxDayCount ? GameData::MaxDayCount : count + 1; }
}  // namespace

void TimeChecker::DayCount() {
  auto& d = Data::GameData.value();
  const eng::LocalTime sendDay = eng::Clock::Parse(d.LatestDataSendDay);
  const eng::LocalTime latestDay = eng::Clock::Parse(d.LatestDay);
  const eng::LocalTime firstDay = eng::Clock::Parse(d.FirstDay);
  const auto today = Day(eng::Clock::Now());
  if (today == Day(sendDay)) return;

  // With a streak of 4, a last day of yesterday gives 5 and one three days back gives 1; the total
  // grows by one either way. A difference of zero or less leaves both counters alone, yet the
  // events and new dates still follow.
  const auto days = today - Day(latestDay);
  if (days == 1) {
    d.ContinuousDay = NextDay(d.ContinuousDay);
    d.AmountPlayDay = NextDay(d.AmountPlayDay);
  } else if (days >= 2) {
    d.ContinuousDay = 1;
    d.AmountPlayDay = NextDay(d.AmountPlayDay);
  }
  if (today == Day(firstDay)) Util::SendData("main_g");
  Util::SendData("continue_" + std::to_string(d.ContinuousDay));
  Util::SendData("daily_" + std::to_string(d.AmountPlayDay));
  d.LatestDataSendDay = eng::Clock::Format(eng::Clock::Now());
  d.LatestDay = eng::Clock::Format(eng::Clock::Now());
  DataManager::SaveDataNonSecret(d);
}

double TimeChecker::countOffSeconds(const std::string& latest, const std::string& now) {
  return double((eng::Clock::Parse(now) - eng::Clock::Parse(latest)).count());
}
