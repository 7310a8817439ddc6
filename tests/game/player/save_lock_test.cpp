#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/platform/PlatformError.h"
#include "engine/platform/PosixFileSystem.h"
#include "engine/ui/UIText.h"
#include "game/player/DailyFile.h"
#include "game/player/SaveNotice.h"
#include "game/player/SettingsFile.h"
#include "PlayerFixture.h"

namespace {

using SaveLock = PlayerFixture;

GameData Record(int level) { return GameData(level, "2026-02-01 08:00:00", "2026-03-01 08:00:00", "2026-03-01 08:00:00", 3, 12, 0, 0, true, true); }

// The desktop file system, with saves that fail while `failing` is set and a lock that
// cannot be made when `lockFails` is.
class FlakyDisk : public eng::PosixFileSystem {
 public:
  bool failing = false;
  bool lockFails = false;
  void WriteTextAtomic(const std::string& path, const std::string& text) override {
    if (failing) throw eng::PlatformError("cannot write " + path + ": No space left on device");
    PosixFileSystem::WriteTextAtomic(path, text);
  }
  Lock LockFile(const std::string& path, std::string& why) override {
    if (!lockFails) return PosixFileSystem::LockFile(path, why);
    why = "cannot write " + path + ": Read-only file system";
    return Lock::Failed;
  }
};

FlakyDisk& UseFlakyDisk() {
  auto disk = std::make_unique<FlakyDisk>();
  FlakyDisk& d = *disk;
  eng::Files::SetFileSystem(std::move(disk));
  return d;
}

}  // namespace

// Another copy holds the folder (its lock taken through a descriptor of its own): this
// one says so once, plays on from the file, and writes nothing at all, so it can never
// put an older level over the other copy's.
TEST_F(SaveLock, SecondCopyPlaysWithoutSavingAndSaysSoOnce) {
  WriteSave(DataManager::DataToJson(Record(151)));
  const std::string onDisk = SaveText();
  const std::string stale = dir / ".privateData.tmp-a1B2c3";
  eng::Files::WriteText(stale, "the other copy's save in progress");
  const int other = ::open((dir / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

  GameData d = DataManager::LoadDataNonSecret();
  EXPECT_EQ(d.CurrentLevel, 151);
  d.CurrentLevel = 102;
  DataManager::SaveDataNonSecret(d);
  SettingsFile::Save({false});
  EXPECT_EQ(SaveText(), onDisk);
  EXPECT_FALSE(eng::Files::Exists(SettingsFile::GetPath()));
  EXPECT_TRUE(eng::Files::Exists(stale)) << "the other copy's temporary file is its own";
  auto errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "another copy of the game is using the data folder " + dir.Path() +
                           "; this one plays without saving");
  EXPECT_EQ(DataManager::SaveProblem(), "Another copy of the game is open: not saving");

  // The other copy ends; this one, older, still writes nothing for the rest of its run.
  ::close(other);
  DataManager::SaveDataNonSecret(d);
  EXPECT_EQ(SaveText(), onDisk);
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SaveLock, AFolderThatCannotBeWrittenIsNamedAndSavesAreStillTried) {
  FlakyDisk& disk = UseFlakyDisk();
  disk.lockFails = true;
  (void)DataManager::LoadDataNonSecret();
  auto errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("the data folder " + dir.Path() + " cannot be written (cannot write " + (dir / "lock") +
                                ": Read-only file system)",
                            0),
            0u)
      << errors[0];
  DataManager::SaveDataNonSecret(Record(3));
  EXPECT_EQ(DataManager::LoadDataNonSecret().CurrentLevel, 3);
}

// The on-screen line follows the saves: shown from the first failed save until the next
// one that succeeds.
TEST_F(SaveLock, NoticeShowsWhileSavingFailsAndGoesWhenASaveSucceeds) {
  FlakyDisk& disk = UseFlakyDisk();
  eng::Runtime rt;
  rt.BeginBatch();
  auto* textObj = rt.CreateObject("SaveNotice");
  auto* text = textObj->AddComponent<eng::UIText>();
  textObj->SetActive(false);
  rt.CreateObject("GameData")->AddComponent<SaveNotice>()->Text = text;
  rt.EndBatch();
  auto shown = [&] {
    rt.Step(1.0 / 60);
    return textObj->activeSelf() ? text->text() : std::string();
  };

  DataManager::SaveDataNonSecret(Record(4));
  EXPECT_EQ(shown(), "");
  disk.failing = true;
  DataManager::SaveDataNonSecret(Record(5));
  EXPECT_EQ(shown(), "Progress cannot be saved right now");
  EXPECT_EQ(shown(), "Progress cannot be saved right now") << "it stays while nothing is saved";
  EXPECT_EQ(ErrorLines().size(), 1u);
  disk.failing = false;
  DataManager::SaveDataNonSecret(Record(6));
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(DataManager::LoadDataNonSecret().CurrentLevel, 6);
}

// A disk that stays full through many saves is one outage: one error line at its start,
// one line when a save gets through again; the next outage is named again. So for the
// save, the settings and the daily record alike.
TEST_F(SaveLock, AnOutageIsLoggedOnceNotOnceASave) {
  struct Writer {
    std::string failure, back;
    std::function<void(int)> save;
  };
  const Writer writers[] = {
      {"player data not saved, the previous file stays: cannot write ", "player data saved again, after 25 saves that failed",
       [](int n) { DataManager::SaveDataNonSecret(Record(n)); }},
      {"cannot save the settings: cannot write ", "the settings saved again, after 25 saves that failed",
       [](int n) { SettingsFile::Save({n % 2 == 0, false}); }},
      {"cannot save the daily record: cannot write ", "the daily record saved again, after 25 saves that failed",
       [](int n) { DailyFile::Save({n, n, "2027-01-03"}); }},
  };
  FlakyDisk& disk = UseFlakyDisk();
  for (const Writer& w : writers) {
    w.save(4);
    (void)eng::Log::Take();
    for (int outage = 0; outage < 2; ++outage) {
      disk.failing = true;
      for (int n = 5; n < 30; ++n) w.save(n);
      std::vector<eng::Log::Line> lines = eng::Log::Take();
      ASSERT_EQ(lines.size(), 1u) << w.failure << " outage " << outage;
      EXPECT_TRUE(lines[0].error);
      EXPECT_EQ(lines[0].text.rfind(w.failure, 0), 0u) << lines[0].text;
      disk.failing = false;
      w.save(30);
      lines = eng::Log::Take();
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_FALSE(lines[0].error);
      EXPECT_EQ(lines[0].text, w.back);
    }
  }
  EXPECT_EQ(DataManager::LoadDataNonSecret().CurrentLevel, 30);
  EXPECT_EQ(DailyFile::Load().Streak, 30);
}
