/*
 * Checks the event names Util builds, the journal text they become, its angle helper and its
 * advertising hooks. Events are read back in two ways: PlayerDump gives them without times, and
 * the journal file gives the exact lines with the clock's time.
 */
#include "game/player/PlayerDump.h"
#include "game/player/Util.h"
#include "PlayerFixture.h"

namespace {

using Events = PlayerFixture;

// The text is appended to "level_" and the number. Only "_s" and "_c" add a social event, after
// the analytics one. The overload without a level sends its text unchanged, so "_s" alone adds no
// social event.
TEST_F(Events, SendDataBuildsTheLevelEventsAndTheSocialEvents) {
  struct Case {
    int level;
    const char* text;
    const char* expected;  // the dump's events, as JSON
  };
  const Case cases[] = {
      {5, "_r", R"([["analytics","level_5_r"]])"},
      {5, "_s", R"([["analytics","level_5_s"],["social","Level Started",1.0,{"Level Started":5}]])"},
      {12, "_c", R"([["analytics","level_12_c"],["social","Level Complete",1.0,{"Level Complete":12}]])"},
      {3, "_x", R"([["analytics","level_3_x"]])"},
      {3, "", R"([["analytics","level_3"]])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    eng::Services::Reset();
    Util::SendData(c.level, c.text);
    EXPECT_EQ(eng::Json::Dump(PlayerDump::Events()), c.expected);
  }
  eng::Services::Reset();
  Util::SendData("main_g");
  Util::SendData("_s");
  EXPECT_EQ(eng::Json::Dump(PlayerDump::Events()), R"([["analytics","main_g"],["analytics","_s"]])");
}

TEST_F(Events, EventsReachTheJournalWithTheirTime) {
  eng::Runtime rt;
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  Util::SendData(2, "_s");
  // Sixty steps of 1/60 s move the clock from 09:00:00 to 09:00:01.
  for (int i = 0; i < 60; ++i) rt.Step(1.0 / 60);
  Util::SendData(2, "_c");
  EXPECT_EQ(eng::Files::ReadText(dir / "events.jsonl"),
            "{\"time\":\"2026-03-01 09:00:00\",\"service\":\"analytics\",\"name\":\"level_2_s\"}\n"
            "{\"time\":\"2026-03-01 09:00:00\",\"service\":\"social\",\"name\":\"Level Started\",\"value\":1.0,"
            "\"parameters\":{\"Level Started\":2}}\n"
            "{\"time\":\"2026-03-01 09:00:01\",\"service\":\"analytics\",\"name\":\"level_2_c\"}\n"
            "{\"time\":\"2026-03-01 09:00:01\",\"service\":\"social\",\"name\":\"Level Complete\",\"value\":1.0,"
            "\"parameters\":{\"Level Complete\":2}}\n");
}

TEST_F(Events, GetAngleInDegreesCounterClockwise) {
  struct Case {
    eng::Vec2 from, to;
    float degrees;
  };
  const Case cases[] = {
      {{0, 0}, {0, -1}, 270}, {{0, 0}, {1, 0}, 0}, {{0, 0}, {-1, 0}, 180}, {{1, 1}, {1, 3}, 90}, {{2, 2}, {3, 3}, 45},
  };
  for (const auto& c : cases) EXPECT_NEAR(Util::GetAngle(c.from, c.to), c.degrees, 1e-4f);
  // The angle is about -0.00000006 degrees. Adding 360 in float rounds to exactly 360, which must
  // not be returned: the range stops short of it.
  EXPECT_LT(Util::GetAngle({0, 0}, {1, -1e-9f}), 360.0f);
}

TEST_F(Events, AdvertisingHooksOnlyLog) {
  Util::ShowADInterstitial();
  Util::ShowADReward();
  auto lines = eng::Log::Take();
  // Two calls leave one line, the interstitial's; the reward hook logs nothing.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FALSE(lines[0].error);
  EXPECT_EQ(lines[0].text, "유틸에서 전면광고가 요청됐음");
  EXPECT_TRUE(PlayerDump::Events().empty());
}

}  // namespace
