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

TEST_F(DayCount, DateTextThatDoesNotParseChangesNothing) {
  const char* bad[] = {"2026/03/01 09:00:00", "2026-02-30 09:00:00", "yesterday", ""};
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    const std::string text = "{\"CurrentLevel\":4,\"FirstDay\":\"2026-02-01 08:00:00\",\"LatestDay\":\"" + std::string(b) +
                             "\",\"LatestDataSendDay\":\"2026-02-20 08:00:00\"}";
    WriteSave(text);
    EXPECT_TRUE(RunStart("2026-03-01 09:00:00").empty());
    EXPECT_EQ(SaveText(), text);
    ASSERT_TRUE(Data::GameData.has_value()) << "the record is loaded before the day count";
    EXPECT_EQ(Data::GameData->CurrentLevel, 4);
    EXPECT_EQ(Data::GameData->AmountPlayDay, 1);
    EXPECT_EQ(ErrorLines().size(), 1u) << "the enable step ends with one error line";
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
