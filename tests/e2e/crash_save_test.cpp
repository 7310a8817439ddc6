#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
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
          data.c_str(), "--resources", res.c_str(), "--clock", "2026-05-01 10:00:00", (char*)nullptr);
    _exit(127);
  }
  return pid;
}

// How long a start takes here, alone, to save its first progress. The kills are spread
// over twice that for as many runs as share a CPU, so a slow machine (or a sanitized
// build) still gets past its start.
int MillisToFirstProgress() {
  const std::string dir = FreshDir("crash-calibrate");
  std::filesystem::create_directories(dir + "/data");
  WriteFile(dir + "/s.txt", SavingScript());
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Start(dir);
  int ms = 0;
  for (int level = 0; level < 2 && ms < 60000;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    const std::string path = dir + "/data/privateData";
    if (std::filesystem::exists(path) && !WholeRecord(ReadFile(path), level)) level = 0;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return ms;
}

}  // namespace

// Killed at random moments while it saves, the game always leaves either the record it
// had before or a later whole one: never an empty, half or corrupt file.
TEST(CrashSafeSave, TwoHundredKillsNeverLeaveABrokenSave) {
  constexpr int kWorkers = 4, kKillsEach = 50;
  cpu_set_t set;
  const int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
  const int sharing = (kWorkers + cpus - 1) / cpus;
  const int longest = std::max(1200, 2 * sharing * MillisToFirstProgress());
  std::vector<std::string> failures[kWorkers];
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([w, longest, &failures] {
      const std::string dir = FreshDir("crash-" + std::to_string(w));
      std::filesystem::create_directories(dir + "/data");
      WriteFile(dir + "/s.txt", SavingScript());
      std::mt19937 rng(1234 + w);
      std::uniform_int_distribution<int> delay(20, longest);
      std::string previous;
      int previousLevel = 0;
      for (int k = 0; k < kKillsEach; ++k) {
        const pid_t pid = Start(dir);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string path = dir + "/data/privateData";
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
          res.c_str(), "--clock", "2026-05-01 10:00:00", (char*)nullptr);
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
