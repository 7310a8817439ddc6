#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "e2e/support/RunTessora.h"

namespace {

const char* kKeys[] = {"CurrentLevel",  "FirstDay",       "LatestDay",      "LatestDataSendDay", "ContinuousDay",
                       "AmountPlayDay", "AmountPlayTime", "ContinuousTime", "VIBRATE",           "CurrentLevelStartDataSend"};

// A save file is whole when it is exactly the game's own compact form of a record:
// the ten keys in order, nothing before or after.
bool WholeRecord(const std::string& text, int& level) {
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!j.is_object() || j.size() != 10) return false;
  int i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i)
    if (it.key() != kKeys[i]) return false;
  if (!j["CurrentLevel"].is_number_integer() || !j["VIBRATE"].is_boolean()) return false;
  level = j["CurrentLevel"];
  return j.dump() == text;
}

// Saves as often as the game can: a hundred levels played and cleared, then skips and
// the vibration switch over and over.
std::string SavingScript() {
  std::string s;
  for (int i = 0; i < 400; ++i) s += "press SKIP\nframes 14\npress Vibrate\nframes 1\n";
  return s;
}

pid_t Start(const std::string& dir) {
  pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::string bin = TessoraBinary(), script = dir + "/s.txt", data = dir + "/data",
                      res = std::string(TESSORA_SOURCE_DIR) + "/resources";
    execl(bin.c_str(), bin.c_str(), "--headless", "--autoplay", "100", "--script", script.c_str(), "--data-dir",
          data.c_str(), "--resources", res.c_str(), "--clock", "2026-05-01 10:00:00", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The save file as a save leaves it: a save that renames a new file over it changes the
// inode, one that writes it in place the time of change. Zero while there is none.
struct SaveMark {
  ino_t inode = 0;
  int64_t changed = 0;
  bool operator!=(const SaveMark& o) const { return inode != o.inode || changed != o.changed; }
};
SaveMark SaveId(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_ino, int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Waits for the run to save `saves` times more (each save replaces the file that was
// there), however long a start takes on a busy machine; false after a minute. A save
// that comes between two looks counts once, so it may wait for one more.
bool AwaitSaves(const std::string& path, SaveMark& seen, int saves) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int n = 0; n < saves;) {
    const SaveMark now = SaveId(path);
    if (now != seen) {
      seen = now;
      ++n;
    } else if (std::chrono::steady_clock::now() > until) {
      return false;
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  return true;
}

}  // namespace

// Killed at random moments while it saves, the game always leaves either the record it
// had before or a later whole one: never an empty, half or corrupt file.
TEST(CrashSafeSave, TwoHundredKillsNeverLeaveABrokenSave) {
  constexpr int kWorkers = 4, kKillsEach = 50;
  std::vector<std::string> failures[kWorkers];
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([w, &failures] {
      const std::string dir = FreshDir("crash-" + std::to_string(w));
      std::filesystem::create_directories(dir + "/data");
      WriteFile(dir + "/s.txt", SavingScript());
      std::mt19937 rng(static_cast<std::mt19937::result_type>(1234 + w));
      // Each run is killed by the game's own saves, not by the clock: a while after its
      // first, second or third save, so the kills fall before, inside and after saves,
      // and no run ends before its start is over, however slow the machine.
      std::uniform_int_distribution<int> saves(1, 3), delay(0, 20000);
      std::string previous;
      int previousLevel = 0;
      for (int k = 0; k < kKillsEach; ++k) {
        const std::string path = dir + "/data/privateData";
        SaveMark seen = SaveId(path);
        const pid_t pid = Start(dir);
        if (!AwaitSaves(path, seen, saves(rng))) failures[w].push_back("kill " + std::to_string(k) + ": no save within a minute");
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!std::filesystem::exists(path)) {
          if (!previous.empty()) failures[w].push_back("kill " + std::to_string(k) + ": the save vanished");
          continue;
        }
        const std::string now = ReadFile(path);
        int level = 0;
        if (!WholeRecord(now, level))
          failures[w].push_back("kill " + std::to_string(k) + ": not a whole record: " + now.substr(0, 200));
        else if (level < previousLevel)
          failures[w].push_back("kill " + std::to_string(k) + ": progress went back");
        if (std::filesystem::exists(dir + "/data/privateData.corrupt"))
          failures[w].push_back("kill " + std::to_string(k) + ": the save was set aside as corrupt");
        previous = now;
        previousLevel = level;
      }
      // The leftovers of interrupted saves are cleared by the next start.
      const pid_t pid = Start(dir);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      if (previousLevel < 2) failures[w].push_back("the runs never got far enough to save progress");
    });
  for (auto& t : workers) t.join();
  for (auto& f : failures)
    for (auto& line : f) ADD_FAILURE() << line;
}

// A disk that fills while the game saves: the old save survives, one error line says why.
TEST(CrashSafeSave, FullDiskKeepsTheOldSaveAndSaysSoOnce) {
  const std::string dir = FreshDir("full");
  std::filesystem::create_directories(dir + "/data");
  const std::string before =
      "{\"CurrentLevel\":4,\"FirstDay\":\"2026-05-01 09:00:00\",\"LatestDay\":\"2026-05-01 09:00:00\","
      "\"LatestDataSendDay\":\"2026-05-01 09:00:00\",\"ContinuousDay\":1,\"AmountPlayDay\":1,\"AmountPlayTime\":0.0,"
      "\"ContinuousTime\":0.0,\"VIBRATE\":true,\"CurrentLevelStartDataSend\":true}";
  WriteFile(dir + "/data/privateData", before);
  WriteFile(dir + "/s.txt", "wait 6\npress SKIP\nwait 1\ndump\n");
  // A file-size limit stands in for a full disk: a write past it fails with EFBIG. The
  // output goes through a pipe, which the limit does not cover.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    rlimit lim{100, 100};
    setrlimit(RLIMIT_FSIZE, &lim);
    signal(SIGXFSZ, SIG_IGN);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::string bin = TessoraBinary(), script = dir + "/s.txt", data = dir + "/data",
                      res = std::string(TESSORA_SOURCE_DIR) + "/resources";
    execl(bin.c_str(), bin.c_str(), "--headless", "--script", script.c_str(), "--data-dir", data.c_str(), "--resources",
          res.c_str(), "--clock", "2026-05-01 10:00:00", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string err;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) err.append(buf, size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(dir + "/data/privateData"), before) << "the skip's save could not be written";
  size_t saveErrors = 0;
  const std::string line = "[error] player data not saved";  // the log's own line, not the dump's copy
  for (size_t at = err.find(line); at != std::string::npos; at = err.find(line, at + 1)) ++saveErrors;
  EXPECT_EQ(saveErrors, 1u) << err;
  for (auto& e : std::filesystem::directory_iterator(dir + "/data"))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << e.path();
}
