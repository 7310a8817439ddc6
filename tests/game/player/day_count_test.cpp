#include <limits>

#include "engine/platform/PlatformError.h"
#include "game/player/PlayerDump.h"
#include "game/player/TimeChecker.h"
#include "PlayerFixture.h"

namespace {


struct Start {
  const char* clock;
  int continuousDay;
  int amountPlayDay;
  std::vector<std::string> events;  // analytics event names, in order
  bool saves;
};

class DayCount : public PlayerFixture {
 protected:
  // One start of the game at `clock`: a fresh runtime and a fresh run of the services.
  std::vector<std::string> RunStart(const char* clock);
};

std::vector<std::string> DayCount::RunStart(const char* clock) {
  eng::Services::Reset();
  Data::GameData.reset();
  eng::Runtime rt;
  eng::Clock::SetFixedStart(clock);
  AddDataObject(rt);
  rt.Step(1.0 / 60);
  std::vector<std::string> names;
  for (auto& e : PlayerDump::Events()) {
    EXPECT_EQ(e[0], "analytics") << "day events go to analytics only";
    names.push_back(e[1]);
  }
  return names;
}

TEST_F(DayCount, CountsCalendarDaysOnceADay) {
  const Start starts[] = {
      {"2026-03-01 09:00:00", 1, 1, {"main_g", "continue_1", "daily_1"}, true},  // install on D
      {"2026-03-01 18:00:00", 1, 1, {}, false},                                   // again on D
      {"2026-03-02 08:00:00", 2, 2, {"continue_2", "daily_2"}, true},             // D + 1
      {"2026-03-05 08:00:00", 1, 3, {"continue_1", "daily_3"}, true},             // D + 4
      {"2026-03-03 12:00:00", 1, 3, {"continue_1", "daily_3"}, true},             // clock set back
      {"2026-03-07 23:59:00", 1, 4, {"continue_1", "daily_4"}, true},
      {"2026-03-08 00:01:00", 2, 5, {"continue_2", "daily_5"}, true},             // two minutes later, next day
  };
  std::string before;
  for (const auto& s : starts) {
    SCOPED_TRACE(s.clock);
    EXPECT_EQ(RunStart(s.clock), s.events);
    EXPECT_EQ(Data::GameData->ContinuousDay, s.continuousDay);
    EXPECT_EQ(Data::GameData->AmountPlayDay, s.amountPlayDay);
    const std::string after = SaveText();
    if (s.saves) {
      EXPECT_EQ(Data::GameData->LatestDataSendDay, s.clock);
      EXPECT_EQ(Data::GameData->LatestDay, s.clock);
      EXPECT_EQ(after, DataManager::DataToJson(*Data::GameData));
    } else {
      EXPECT_EQ(after, before) << "a second start on the same day saves nothing";
    }
    EXPECT_EQ(Data::GameData->FirstDay, "2026-03-01 09:00:00");
    before = after;
  }
}

// A bad date is found when the save is read: that key takes its default (today, and
// yesterday for the send day), the day is counted once, and the next start that day
// sends and saves nothing, instead of failing on every start.
TEST_F(DayCount, DateTextThatDoesNotParseTakesItsDefaultOnceAndTheDayIsCounted) {
  const char* bad[] = {"2026/03/01 09:00:00", "2026-02-30 09:00:00", "yesterday", ""};
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    const std::string text = "{\"CurrentLevel\":4,\"FirstDay\":\"2026-02-01 08:00:00\",\"LatestDay\":\"" + std::string(b) +
                             "\",\"LatestDataSendDay\":\"2026-02-20 08:00:00\",\"ContinuousDay\":3,\"AmountPlayDay\":9}";
    WriteSave(text);
    EXPECT_EQ(RunStart("2026-03-01 09:00:00"), (std::vector<std::string>{"continue_3", "daily_9"}));
    auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(SavePath() + ": \"LatestDay\"", 0), 0u) << errors[0];
    EXPECT_EQ(Data::GameData->CurrentLevel, 4);
    EXPECT_EQ(Data::GameData->LatestDay, "2026-03-01 09:00:00");
    EXPECT_EQ(SaveText(), DataManager::DataToJson(*Data::GameData));
    EXPECT_TRUE(RunStart("2026-03-01 10:00:00").empty()) << "the day went out once";
    EXPECT_TRUE(ErrorLines().empty());
  }
}

// Counters from the file stop at the highest count a player can reach; one beyond it is a
// bad value (it would overflow on the next day) and starts again from 1.
TEST_F(DayCount, DayCountersStopAtTheirHighestAndNeverOverflow) {
  struct Case {
    int32_t saved;
    int32_t after;
    size_t errors;
  };
  const Case cases[] = {
      {GameData::MaxDayCount - 1, GameData::MaxDayCount, 0},
      {GameData::MaxDayCount, GameData::MaxDayCount, 0},
      {std::numeric_limits<int32_t>::max(), 2, 1},  // the default 1, counted on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    WriteSave("{\"FirstDay\":\"2026-02-01 08:00:00\",\"LatestDay\":\"2026-02-28 09:00:00\",\"LatestDataSendDay\":\"2026-02-28 09:00:00\","
              "\"ContinuousDay\":" + std::to_string(c.saved) + ",\"AmountPlayDay\":" + std::to_string(c.saved) + "}");
    const auto sent = RunStart("2026-03-01 09:00:00");
    EXPECT_EQ(Data::GameData->ContinuousDay, c.after);
    EXPECT_EQ(Data::GameData->AmountPlayDay, c.after);
    EXPECT_EQ(sent, (std::vector<std::string>{"continue_" + std::to_string(c.after), "daily_" + std::to_string(c.after)}));
    EXPECT_EQ(ErrorLines().size(), c.errors);
  }
}

TEST_F(DayCount, CountOffSecondsBetweenTwoDateTexts) {
  TimeChecker t;
  EXPECT_EQ(t.countOffSeconds("2026-03-01 23:59:00", "2026-03-02 00:01:00"), 120.0);
  EXPECT_EQ(t.countOffSeconds("2026-03-02 00:01:00", "2026-03-01 23:59:00"), -120.0);
  EXPECT_EQ(t.countOffSeconds("2026-02-28 12:00:00", "2026-03-01 12:00:00"), 86400.0);
  EXPECT_THROW(t.countOffSeconds("2026-03-01", "2026-03-02 00:01:00"), eng::PlatformError);
}

}  // namespace
