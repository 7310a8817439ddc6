#pragma once
#include <string>

#include "engine/core/Component.h"

// Play-day bookkeeping on the live record.
class TimeChecker : public eng::Component {
 public:
  // Once per calendar day of the local clock: counts the day, sends the day events
  // and saves. The counters stop at GameData::MaxDayCount. The load has checked the
  // dates; one set in memory that does not parse throws PlatformError before anything
  // changes.
  static void DayCount();
  // Seconds from `latest` to `now` (date texts); positive when `now` is later.
  double countOffSeconds(const std::string& latest, const std::string& now);
};
