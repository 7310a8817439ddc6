#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/platform/PlatformError.h"
#include "engine/platform/PosixFileSystem.h"
#include "PlayerFixture.h"

namespace {

using SaveData = PlayerFixture;

const GameData kSample(7, "2026-02-01 08:00:00", "2026-02-27 21:15:30", "2026-02-27 21:15:31", 3, 12, 0, 0, false,
                       true);
const char* kSampleText =
    "{\"CurrentLevel\":7,\"FirstDay\":\"2026-02-01 08:00:00\",\"LatestDay\":\"2026-02-27 21:15:30\","
    "\"LatestDataSendDay\":\"2026-02-27 21:15:31\",\"ContinuousDay\":3,\"AmountPlayDay\":12,"
    "\"AmountPlayTime\":0.0,\"ContinuousTime\":0.0,\"VIBRATE\":false,\"CurrentLevelStartDataSend\":true}";

void ExpectSameRecord(const GameData& a, const GameData& b) {
  EXPECT_EQ(DataManager::DataToJson(a), DataManager::DataToJson(b));
}

TEST_F(SaveData, NoFileGivesTheDefaultRecordAndTheFirstStartWritesIt) {
  GameData loaded = DataManager::LoadDataNonSecret();
  EXPECT_EQ(loaded.CurrentLevel, 1);
  EXPECT_EQ(loaded.ContinuousDay, 1);
  EXPECT_EQ(loaded.AmountPlayDay, 1);
  EXPECT_EQ(loaded.AmountPlayTime, 0.0f);
  EXPECT_EQ(loaded.ContinuousTime, 0.0f);
  EXPECT_TRUE(loaded.VIBRATE);
  EXPECT_FALSE(loaded.CurrentLevelStartDataSend);
  EXPECT_EQ(loaded.FirstDay, "2026-03-01 09:00:00");
  EXPECT_EQ(loaded.LatestDay, "2026-03-01 09:00:00");
  EXPECT_EQ(loaded.LatestDataSendDay, "2026-02-28 09:00:00");
  EXPECT_FALSE(eng::Files::Exists(SavePath())) << "a load writes nothing";
  EXPECT_TRUE(eng::Log::Take().empty()) << "a plain load of a missing file logs nothing";

  eng::Runtime rt;
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  AddDataObject(rt);
  ASSERT_TRUE(Data::GameData.has_value());
  EXPECT_EQ(SaveText(),
            "{\"CurrentLevel\":1,\"FirstDay\":\"2026-03-01 09:00:00\",\"LatestDay\":\"2026-03-01 09:00:00\","
            "\"LatestDataSendDay\":\"2026-03-01 09:00:00\",\"ContinuousDay\":1,\"AmountPlayDay\":1,"
            "\"AmountPlayTime\":0.0,\"ContinuousTime\":0.0,\"VIBRATE\":true,\"CurrentLevelStartDataSend\":false}");
  EXPECT_TRUE(indicator->activeSelf());
}

TEST_F(SaveData, SavedFileHoldsTheTenKeysInOrderCompact) {
  DataManager::SaveDataNonSecret(kSample);
  const std::string text = SaveText();
  EXPECT_EQ(text, kSampleText);
  ASSERT_GE(text.size(), 3u);
  EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
  ExpectSameRecord(DataManager::LoadDataNonSecret(), kSample);
}

TEST_F(SaveData, GoodFilesReadBackWithDefaultsForMissingKeys) {
  struct Case {
    const char* text;
    int level;
    float amount;
    bool vibrate;
  };
  const Case cases[] = {
      {"", 1, 0, true},  // zero bytes: the default record
      {"{\"CurrentLevel\":8}", 8, 0, true},
      {"{\"AmountPlayTime\":0,\"ContinuousTime\":0}", 1, 0, true},
      {"{\"AmountPlayTime\":0.0,\"VIBRATE\":false}", 1, 0, false},
      {"{\"AmountPlayTime\":2.5}", 1, 2.5f, true},
      {" {\"CurrentLevel\":3, \"Extra\":1}\n", 3, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteSave(c.text);
    GameData d = DataManager::LoadDataNonSecret();
    EXPECT_EQ(d.CurrentLevel, c.level);
    EXPECT_EQ(d.AmountPlayTime, c.amount);
    EXPECT_EQ(d.VIBRATE, c.vibrate);
    EXPECT_EQ(d.ContinuousDay, 1);
    EXPECT_EQ(d.LatestDataSendDay, "2026-02-28 09:00:00");
    EXPECT_EQ(SaveText(), c.text) << "a good file stays where it is";
    EXPECT_TRUE(ErrorLines().empty());
  }
}

TEST_F(SaveData, FileThatIsNotARecordIsKeptAsideAndTheGameGoesOn) {
  const char* cases[] = {
      "not json",
      "[1,2,3]",
      "\"text\"",
      "{\"CurrentLevel\":8,\"First",
      "{\"CurrentLevel\":\"8\"}",
      "{\"CurrentLevel\":4294967296}",
      "{\"CurrentLevel\":2.5}",
      "{\"VIBRATE\":1}",
      "{\"FirstDay\":null}",
      "{\"AmountPlayTime\":\"0\"}",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    WriteSave(text);
    GameData d = DataManager::LoadDataNonSecret();
    ExpectSameRecord(d, GameData());
    EXPECT_FALSE(eng::Files::Exists(SavePath()));
    EXPECT_EQ(eng::Files::ReadText(SavePath() + ".corrupt"), text) << "the newest bad file is the one kept";
    auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(SavePath()), std::string::npos);
    EXPECT_NE(errors[0].find(".corrupt"), std::string::npos);
  }

  // The start that met the bad file counts a first day and writes a good file.
  WriteSave("{broken");
  eng::Runtime rt;
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  AddDataObject(rt);
  rt.Step(1.0 / 60);
  EXPECT_EQ(eng::Files::ReadText(SavePath() + ".corrupt"), "{broken");
  EXPECT_EQ(DataManager::LoadDataNonSecret().LatestDataSendDay, "2026-03-01 09:00:00");
  EXPECT_EQ(Data::GameData->CurrentLevel, 1);
}

TEST_F(SaveData, FileThatCannotBeReadIsKeptAsideToo) {
  std::filesystem::create_directory(SavePath());  // reading a folder fails
  ExpectSameRecord(DataManager::LoadDataNonSecret(), GameData());
  EXPECT_TRUE(std::filesystem::is_directory(SavePath() + ".corrupt"));
  EXPECT_EQ(ErrorLines().size(), 1u);
  DataManager::SaveDataNonSecret(kSample);
  EXPECT_EQ(SaveText(), kSampleText);
}

// The child process cannot grow a file past a few bytes, so the temporary file's write
// fails with EFBIG the way a full disk would fail it.
TEST_F(SaveData, WriteThatFailsKeepsTheOldFileAndLogsOneLine) {
  DataManager::SaveDataNonSecret(kSample);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{16, 16};
    setrlimit(RLIMIT_FSIZE, &lim);
    GameData changed = kSample;
    changed.CurrentLevel = 99;
    DataManager::SaveDataNonSecret(changed);  // must not throw
    auto errors = ErrorLines();
    _exit(errors.size() == 1 && errors[0].find(SavePath()) != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save logs exactly one error line naming the file";
  EXPECT_EQ(SaveText(), kSampleText);
  for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename(), "privateData") << "no temporary file is left behind";
}

// Writes the temporary file the way the atomic replace does, then dies before the rename.
class DiesBeforeRename : public eng::PosixFileSystem {
 public:
  void WriteTextAtomic(const std::string& path, const std::string& text) override {
    WriteText((std::filesystem::path(path).parent_path() / ".privateData.tmp-crash").string(), text);
    _exit(0);
  }
};

TEST_F(SaveData, CrashBetweenWriteAndRenameLeavesTheOldFileReadable) {
  DataManager::SaveDataNonSecret(kSample);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    eng::Files::SetFileSystem(std::make_unique<DiesBeforeRename>());
    GameData changed = kSample;
    changed.CurrentLevel = 8;
    DataManager::SaveDataNonSecret(changed);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(eng::Files::Exists(dir / ".privateData.tmp-crash"));
  ExpectSameRecord(DataManager::LoadDataNonSecret(), kSample);
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SaveData, VibrationSwitchRewritesTheWholeFile) {
  DataManager::SaveDataNonSecret(GameData(7, "2026-02-01 08:00:00", "2026-03-01 08:00:00", "2026-03-01 08:00:00", 3, 12,
                                          0, 0, true, true));
  eng::Runtime rt;
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  AddDataObject(rt);
  ASSERT_TRUE(vibrate->IsOn());
  EXPECT_TRUE(indicator->activeSelf());
  EXPECT_EQ(SaveText().find("\"VIBRATE\":true"), SaveText().find("\"VIBRATE\":"));

  Data::GameData->CurrentLevel = 9;  // changed in memory since the last save
  vibrate->SetBibrate();
  EXPECT_FALSE(vibrate->IsOn());
  EXPECT_FALSE(indicator->activeSelf());
  EXPECT_FALSE(Data::GameData->VIBRATE);
  EXPECT_EQ(SaveText(), DataManager::DataToJson(*Data::GameData));
  EXPECT_NE(SaveText().find("\"CurrentLevel\":9"), std::string::npos);

  vibrate->SetBibrate();
  EXPECT_TRUE(vibrate->IsOn());
  EXPECT_TRUE(indicator->activeSelf());
  EXPECT_TRUE(Data::GameData->VIBRATE);
  EXPECT_EQ(SaveText(), DataManager::DataToJson(*Data::GameData));
}

TEST_F(SaveData, EnablingDataAgainReloadsIntoTheSameRecord) {
  EXPECT_THROW((void)Data::GameData->CurrentLevel, eng::NullReference) << "no record before a Data is enabled";
  DataManager::SaveDataNonSecret(kSample);
  eng::Runtime rt;
  eng::Clock::SetFixedStart("2026-02-27 22:00:00");  // the day already counted
  Data* data = AddDataObject(rt);
  const ::GameData* first = &*Data::GameData;
  Data::GameData->CurrentLevel = 30;
  data->enabled(false);
  data->enabled(true);
  EXPECT_EQ(&*Data::GameData, first);
  EXPECT_EQ(Data::GameData->CurrentLevel, 7);
}

}  // namespace
