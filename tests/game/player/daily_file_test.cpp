#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "game/player/DailyFile.h"
#include "PlayerFixture.h"

namespace {

using DailyFileTest = PlayerFixture;

// The streak counts days in a row: a date counts once, the next day adds one, a gap
// starts again at 1, and a date before the last one cleared (a clock set back) changes
// nothing.
TEST(DailyStreak, CountsDaysInARowOnce) {
  struct Case {
    std::vector<const char*> clears;
    int streak, cleared;
    const char* last;
  };
  const Case cases[] = {
      {{"2026-12-25"}, 1, 1, "2026-12-25"},
      {{"2026-12-25", "2026-12-25"}, 1, 1, "2026-12-25"},
      {{"2026-12-25", "2026-12-26", "2026-12-27"}, 3, 3, "2026-12-27"},
      {{"2026-12-31", "2027-01-01"}, 2, 2, "2027-01-01"},
      {{"2024-02-28", "2024-02-29", "2024-03-01"}, 3, 3, "2024-03-01"},
      {{"2026-12-25", "2026-12-26", "2026-12-28"}, 1, 3, "2026-12-28"},
      {{"2026-12-26", "2026-12-25"}, 1, 1, "2026-12-26"},
      {{"2026-12-25", "not a date"}, 1, 1, "2026-12-25"},
  };
  for (const Case& c : cases) {
    DailyFile::Values v;
    for (const char* d : c.clears) v.Clear(d);
    EXPECT_EQ(v.Streak, c.streak) << c.clears.back();
    EXPECT_EQ(v.Cleared, c.cleared) << c.clears.back();
    EXPECT_EQ(v.LastCleared, c.last);
  }
}

// The streak shown today stands while its last day is today or yesterday.
TEST(DailyStreak, StandsUntilADayIsMissed) {
  DailyFile::Values v;
  v.Clear("2026-12-24");
  v.Clear("2026-12-25");
  EXPECT_EQ(v.StreakOn("2026-12-25"), 2);
  EXPECT_EQ(v.StreakOn("2026-12-26"), 2);
  EXPECT_EQ(v.StreakOn("2026-12-27"), 0);
  EXPECT_EQ(v.StreakOn("2026-12-20"), 0) << "a clock set back shows no streak from the future";
  EXPECT_EQ(DailyFile::Values{}.StreakOn("2026-12-25"), 0);
}

TEST_F(DailyFileTest, SavedValuesComeBackAndNoFileIsANewRecord) {
  EXPECT_EQ(DailyFile::Load().Cleared, 0);
  EXPECT_FALSE(eng::Files::Exists(DailyFile::GetPath()));
  DailyFile::Values v;
  v.Clear("2026-12-25");
  v.Clear("2026-12-26");
  DailyFile::Save(v);
  const DailyFile::Values back = DailyFile::Load();
  EXPECT_EQ(back.Streak, 2);
  EXPECT_EQ(back.Cleared, 2);
  EXPECT_EQ(back.LastCleared, "2026-12-26");
  EXPECT_EQ(DailyFile::GetPath(), dir / "daily");
  EXPECT_TRUE(ErrorLines().empty());
}

// A file the game cannot use gives one error line naming it, a new record, and is kept
// aside so the next save does not erase it.
TEST_F(DailyFileTest, ABadFileIsKeptAsideWithOneLine) {
  struct Case {
    const char* text;
    const char* reason;
  };
  for (const Case& c : {Case{"[1,2]", "not"}, {"{\"Streak\":-1}", "\"Streak\" is not a whole number"},
                        {"{\"Cleared\":1.5}", "\"Cleared\" is not a whole number"},
                        {"{\"Streak\":3,\"LastCleared\":\"2026-02-30\"}", "\"LastCleared\" is not a date"},
                        {"{\"LastCleared\":7}", "\"LastCleared\" is not a date"}}) {
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    eng::Files::WriteText(DailyFile::GetPath(), c.text);
    const DailyFile::Values v = DailyFile::Load();
    EXPECT_EQ(v.Streak, 0) << c.text;
    EXPECT_EQ(v.LastCleared, "") << c.text;
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_NE(errors[0].find(DailyFile::GetPath() + " is not a daily record"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_EQ(eng::Files::ReadText(DailyFile::GetPath() + ".corrupt"), c.text);
    EXPECT_FALSE(eng::Files::Exists(DailyFile::GetPath()));
  }
}

// A second copy of the game, which finds the data folder taken, writes no daily record.
TEST_F(DailyFileTest, ASecondCopyWritesNothing) {
  const int other = ::open((dir / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  DailyFile::Values v;
  v.Clear("2026-12-25");
  DailyFile::Save(v);
  EXPECT_FALSE(eng::Files::Exists(DailyFile::GetPath()));
  ::close(other);
}

}  // namespace
