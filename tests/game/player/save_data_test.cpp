/*
 * Checks the plain JSON save from the first start to failed writes. Most tests put a file in the
 * fixture's folder, load it through DataManager, then compare the record, the error lines and what
 * is left on disk. Others enable a Data object, which loads the record into the shared
 * Data::GameData and may save it at once. Two tests fork, so that a write limit or a sudden exit
 * hits only the child while the parent inspects the folder. Taking the log empties it, so each
 * count of error lines covers only the steps since the last take.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/platform/PlatformError.h"
#include "engine/platform/PosixFileSystem.h"
#include "PlayerFixture.h"

namespace {

using SaveData = PlayerFixture;

// The send day and the clock decide whether a start counts a new day, so tests that enable Data
// with a saved record choose the two together.
const GameData kSample(7, "2026-02-01 08:00:00", "2026-02-27 21:15:30", "2026-02-27 21:15:31", 3, 12, 0, 0, false,
                       true);
// The exact bytes expected for kSample: keys in this order, no spaces, and whole floats still
// written as 0.0.
const char* kSampleText =
    "{\"CurrentLevel\":7,\"FirstDay\":\"2026-02-01 08:00:00\",\"LatestDay\":\"2026-02-27 21:15:30\","
    "\"LatestDataSendDay\":\"2026-02-27 21:15:31\",\"ContinuousDay\":3,\"AmountPlayDay\":12,"
    "\"AmountPlayTime\":0.0,\"ContinuousTime\":0.0,\"VIBRATE\":false,\"CurrentLevelStartDataSend\":true}";

// Compares the records as JSON text, so a difference in any saved key shows up in one failure
// message.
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
  // The send day defaults to yesterday, not today, so that the first start still finds today
  // uncounted.
  EXPECT_EQ(loaded.LatestDataSendDay, "2026-02-28 09:00:00");
  EXPECT_FALSE(eng::Files::Exists(SavePath())) << "a load writes nothing";
  EXPECT_TRUE(eng::Log::Take().empty()) << "a plain load of a missing file logs nothing";

  eng::Runtime rt;
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  AddDataObject(rt);
  ASSERT_TRUE(Data::GameData.has_value());
  // No frame has been stepped yet: enabling Data is enough to write the file. Against the defaults
  // above only LatestDataSendDay has moved, from 2026-02-28 to 2026-03-01; both day counters stay
  // at 1 for the first day.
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
  // The file must not begin with a UTF-8 byte order mark. The size check before this keeps a very
  // short file from passing by accident.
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
  // Missing keys take defaults, unknown keys such as "Extra" are ignored, and a float may be
  // written as 0 or 0.0.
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
    // The load fills defaults in memory only; it does not write the completed record back.
    EXPECT_EQ(SaveText(), c.text) << "a good file stays where it is";
    EXPECT_TRUE(ErrorLines().empty());
  }
}

TEST_F(SaveData, FileThatIsNotARecordIsKeptAsideUnderANameOfItsOwn) {
  const char* cases[] = {
      "not json",
      "[1,2,3]",
      "\"text\"",
      "{\"CurrentLevel\":8,\"First",
      "{\"CurrentLevel\":8}{}",
      "{\"CurrentLevel\":214748E3647}",  // the parser's other error: a number past a double
  };
  const std::string names[] = {".corrupt", ".corrupt-2", ".corrupt-3", ".corrupt-4", ".corrupt-5", ".corrupt-6"};
  // The kept files pile up on purpose: in round i the new one must get names[i], and the inner
  // loop rereads the earlier ones to show that none was replaced.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i]);
    WriteSave(cases[i]);
    GameData d = DataManager::LoadDataNonSecret();
    ExpectSameRecord(d, GameData());
    EXPECT_FALSE(eng::Files::Exists(SavePath()));
    for (size_t k = 0; k <= i; ++k)
      EXPECT_EQ(eng::Files::ReadText(SavePath() + names[k]), cases[k]) << "no kept file is written over";
    auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(SavePath()), std::string::npos);
    EXPECT_NE(errors[0].find(names[i]), std::string::npos) << errors[0];
    // Three of the texts contain this key, so finding it in the log would mean that file contents
    // leaked into the error line.
    EXPECT_EQ(errors[0].find("CurrentLevel"), std::string::npos) << "the parser's message quotes the input";
  }

  // The start that met the bad file counts a first day and writes a good file.
  WriteSave("{broken");
  // Six kept files exist by now, so this one becomes .corrupt-7. The default send day is
  // yesterday, so the start counts today and saves, which puts a good file back at the normal
  // path.
  eng::Runtime rt;
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  AddDataObject(rt);
  rt.Step(1.0 / 60);
  EXPECT_EQ(eng::Files::ReadText(SavePath() + ".corrupt-7"), "{broken");
  EXPECT_EQ(DataManager::LoadDataNonSecret().LatestDataSendDay, "2026-03-01 09:00:00");
  EXPECT_EQ(Data::GameData->CurrentLevel, 1);
}

// One bad value costs only its own key: the sample record with one key replaced loads as
// the sample with that key at its default, and one error line names the file and the key.
TEST_F(SaveData, BadValueTakesItsDefaultAndEveryGoodKeyStays) {
  struct Case {
    const char* key;
    const char* value;  // JSON text
    const char* says;
  };
  // The values sit at or past the edges of each key's range. 4294967296 is 2^32, which would wrap
  // to 0 if it were cut to 32 bits, and 1e39 fits a double but not a float.
  const Case cases[] = {
      {"CurrentLevel", "-5", "is below 0"},
      {"CurrentLevel", "50.0", "is not a whole number"},
      {"CurrentLevel", "\"50\"", "is not a number"},
      {"CurrentLevel", "4294967296", "is above 2147483647"},
      {"CurrentLevel", "-2147483648", "is below 0"},
      {"FirstDay", "\"garbage\"", "is not a date"},
      {"LatestDay", "\"2026-02-30 09:00:00\"", "is not a date"},
      {"LatestDataSendDay", "null", "is not a date text"},
      {"ContinuousDay", "2147483647", "is above 36600"},
      {"ContinuousDay", "0", "is below 1"},
      {"AmountPlayDay", "-3", "is below 1"},
      {"AmountPlayTime", "1e39", "is beyond float range"},
      {"ContinuousTime", "\"0\"", "is not a number"},
      {"VIBRATE", "1", "is not true or false"},
      {"CurrentLevelStartDataSend", "\"true\"", "is not true or false"},
  };
  // Built under the fixed clock, so its dates equal the defaults that the load fills in.
  const GameData defaults;
  const nlohmann::json sample = nlohmann::json::parse(kSampleText);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    nlohmann::json j = sample;
    j[c.key] = nlohmann::json::parse(c.value);
    WriteSave(j.dump());
    const GameData d = DataManager::LoadDataNonSecret();
    // The expected record: the sample, with the one key's field taken from the defaults.
    nlohmann::json want = nlohmann::json::parse(kSampleText);
    // With ContinuousDay at 2147483647, for example, the expected record has 1 there, not the
    // sample's 3, and the other nine keys as in the sample.
    want[c.key] = nlohmann::json::parse(DataManager::DataToJson(defaults))[c.key];
    EXPECT_EQ(nlohmann::json::parse(DataManager::DataToJson(d)), want);
    EXPECT_TRUE(eng::Files::Exists(SavePath())) << "a record with good keys is not set aside";
    EXPECT_FALSE(eng::Files::Exists(SavePath() + ".corrupt"));
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    // A match at position 0 means that the line starts with the path and the key; text found
    // further along would not pass.
    EXPECT_EQ(errors[0].rfind(SavePath() + ": \"" + c.key + "\"", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
  }

  // Two bad keys: both named in the one line, the rest kept.
  WriteSave("{\"CurrentLevel\":-5,\"FirstDay\":\"\\u001b[31m\",\"VIBRATE\":false,\"ContinuousDay\":7,"
            "\"AmountPlayDay\":40}");
  const GameData d = DataManager::LoadDataNonSecret();
  EXPECT_EQ(d.CurrentLevel, 1);
  EXPECT_EQ(d.FirstDay, defaults.FirstDay);
  EXPECT_FALSE(d.VIBRATE);
  EXPECT_EQ(d.ContinuousDay, 7);
  EXPECT_EQ(d.AmountPlayDay, 40);
  const auto errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"CurrentLevel\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("\"FirstDay\""), std::string::npos) << errors[0];
  // The JSON escape in FirstDay decodes to a real escape byte, which could steer a terminal if it
  // were logged raw.
  EXPECT_EQ(errors[0].find('\x1b'), std::string::npos) << "outside text is escaped: " << errors[0];
}

// Only a regular file of at most MaxFileBytes is read: a folder, a FIFO (whose open
// would wait for a writer forever), a link to an endless device, and a file of 100,000
// keys are each kept aside at once with one line.
TEST_F(SaveData, FileThatCannotBeReadIsKeptAsideToo) {
  // This is valid JSON of about 1.09 million bytes, so it is refused for its length and not for
  // its syntax. CurrentLevel 9 comes last and must not show up in the loaded record.
  std::string manyKeys = "{";
  for (int i = 0; i < 100000; ++i) manyKeys += "\"k" + std::to_string(i) + "\":0,";
  manyKeys += "\"CurrentLevel\":9}";
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* says;
  };
  const Case cases[] = {
      {"folder", [&] { std::filesystem::create_directory(SavePath()); }, "Is a directory"},
      {"FIFO", [&] { ASSERT_EQ(mkfifo(SavePath().c_str(), 0644), 0); }, "not a regular file"},
      {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", SavePath()); }, "not a regular file"},
      {"100,000 keys", [&] { WriteSave(manyKeys); }, "longer than 65536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Frees the plain .corrupt name for this round; otherwise the next file would be kept as
    // .corrupt-2 and the checks below would look at the old one.
    std::filesystem::remove_all(SavePath() + ".corrupt");
    c.make();
    ExpectSameRecord(DataManager::LoadDataNonSecret(), GameData());
    // symlink_status looks at the link itself. Following it would find /dev/zero and say nothing
    // about whether the link was moved.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(SavePath() + ".corrupt")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(SavePath())));
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    // With the bad entry out of the way, an ordinary save must work at the same path again.
    DataManager::SaveDataNonSecret(kSample);
    EXPECT_EQ(SaveText(), kSampleText);
    std::filesystem::remove(SavePath());
  }
}

// The child process cannot grow a file past a few bytes, so the temporary file's write
// fails with EFBIG the way a full disk would fail it.
TEST_F(SaveData, WriteThatFailsKeepsTheOldFileAndLogsOneLine) {
  DataManager::SaveDataNonSecret(kSample);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default SIGXFSZ kills the process at the limit; ignored, it lets the write return EFBIG
    // for the save code to handle.
    signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit are 16 bytes, far less than one record.
    rlimit lim{16, 16};
    setrlimit(RLIMIT_FSIZE, &lim);
    GameData changed = kSample;
    changed.CurrentLevel = 99;
    DataManager::SaveDataNonSecret(changed);  // must not throw
    auto errors = ErrorLines();
    // The exit status carries the result, because a failed expectation in the child would not
    // reach the parent's test run. _exit also skips destructors and exit handlers, so the child
    // does not run the fixture's teardown on the folder it shares with the parent.
    _exit(errors.size() == 1 && errors[0].find(SavePath()) != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save logs exactly one error line naming the file";
  EXPECT_EQ(SaveText(), kSampleText);
  // The only other file allowed in the data folder is "lock".
  for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_TRUE(entry.path().filename() == "privateData" || entry.path().filename() == "lock")
        << "no temporary file is left behind: " << entry.path();
}

// Writes the temporary file the way the atomic replace does, then dies before the rename.
class DiesBeforeRename : public eng::PosixFileSystem {
 public:
  // Exit status 0 tells the parent that the save really came through here.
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
    // Reached only if the save returned without calling WriteTextAtomic, in which case the
    // parent's status check fails.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(eng::Files::Exists(dir / ".privateData.tmp-crash"));
  // The load must take the old file and ignore the leftover temporary one, which holds level 8.
  ExpectSameRecord(DataManager::LoadDataNonSecret(), kSample);
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SaveData, VibrationSwitchRewritesTheWholeFile) {
  // The send day is already the clock's date, so the start has no new day to count.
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
  // Level 9 was set in memory only, so finding it in the file shows that the switch saves the
  // whole current record and not just its own key.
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
  // The sample was last sent at 21:15:31 on this same date, so enabling Data counts no day.
  eng::Clock::SetFixedStart("2026-02-27 22:00:00");  // the day already counted
  Data* data = AddDataObject(rt);
  const ::GameData* first = &*Data::GameData;
  // Not saved, so the second enable must replace it with the file's 7.
  Data::GameData->CurrentLevel = 30;
  data->enabled(false);
  data->enabled(true);
  // The reload assigns into the existing record; a pointer to it taken earlier still points at the
  // current data.
  EXPECT_EQ(&*Data::GameData, first);
  EXPECT_EQ(Data::GameData->CurrentLevel, 7);
}

}  // namespace
