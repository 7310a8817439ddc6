#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/support/RunTessora.h"

namespace {

// The set-up scripts' apt-get calls against a stand-in apt-get on PATH: it answers
// "locked" for its first `locked` calls (another installer holds the package lock), then
// fails with `error` (when given) or succeeds. The calls it saw go to calls.txt.
struct FakeApt {
  std::string dir;
  FakeApt(const std::string& name, int locked, const std::string& error = "") : dir(FreshDir(name)) {
    std::filesystem::create_directories(dir + "/bin");
    WriteFile(dir + "/bin/apt-get",
              "#!/bin/sh\n"
              "echo \"$*\" >> " + dir + "/calls.txt\n"
              "n=$(wc -l < " + dir + "/calls.txt)\n"
              "if [ \"$n\" -le " + std::to_string(locked) + " ]; then\n"
              "  echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)' >&2\n"
              "  exit 100\n"
              "fi\n" +
                  (error.empty() ? "echo \"done: $*\"\nexit 0\n" : "echo '" + error + "' >&2\nexit 100\n"));
    // Every package is missing, so the bootstrap has work to do; sudo runs the command.
    WriteFile(dir + "/bin/dpkg-query", "#!/bin/sh\necho 'unknown ok not-installed'\n");
    WriteFile(dir + "/bin/sudo", "#!/bin/sh\nexec \"$@\"\n");
    std::filesystem::permissions(dir + "/bin", std::filesystem::perms::all);
    for (const char* f : {"apt-get", "dpkg-query", "sudo"})
      std::filesystem::permissions(dir + "/bin/" + f, std::filesystem::perms::owner_all);
  }
  // Runs `command` in the source tree with the stand-ins first on PATH; exit status.
  int Run(const std::string& command, const std::string& env = "") const {
    const std::string line = "cd " + std::string(TESSORA_SOURCE_DIR) + " && env PATH=" + dir + "/bin:$PATH TESSORA_APT_POLL=0.05 " +
                             env + " " + command + " >" + dir + "/out.txt 2>" + dir + "/err.txt";
    const int s = std::system(line.c_str());
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  std::string Out() const { return ReadFile(dir + "/out.txt"); }
  std::string Err() const { return ReadFile(dir + "/err.txt"); }
  int Calls() const {
    const std::string c = std::filesystem::exists(dir + "/calls.txt") ? ReadFile(dir + "/calls.txt") : "";
    return int(std::count(c.begin(), c.end(), '\n'));
  }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(AptLock, AHeldLockIsWaitedForABoundedTime) {
  {
    const FakeApt apt("apt-freed", 2);
    EXPECT_EQ(apt.Run("scripts/apt-get-wait install -y foo"), 0) << apt.Err();
    EXPECT_EQ(apt.Calls(), 3);
    EXPECT_TRUE(Has(apt.Err(), "another process holds the package lock")) << apt.Err();
    EXPECT_TRUE(Has(apt.Out(), "done: install -y foo")) << apt.Out();
  }
  // A lock that stays held: the wait lasts at least its length however busy the machine
  // is (a slow machine only makes it longer), ends with one more try, and polls no more
  // often than asked.
  for (const char* wait : {"1", "0.4"}) {
    SCOPED_TRACE(wait);
    const FakeApt apt("apt-held", 1000);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(apt.Run("scripts/apt-get-wait update", std::string("TESSORA_APT_WAIT=") + wait), 100) << apt.Err();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(waited, std::stod(wait));
    EXPECT_GE(apt.Calls(), 2);
    EXPECT_LE(apt.Calls(), int(std::stod(wait) / 0.05) + 2) << "one try per poll, and the last";
    EXPECT_TRUE(Has(apt.Out() + apt.Err(), "Could not get lock")) << apt.Err();
    EXPECT_TRUE(Has(apt.Err(), std::string("still held after ") + wait + " s")) << apt.Err();
  }
  {
    const FakeApt apt("apt-bad-wait", 0);
    EXPECT_EQ(apt.Run("scripts/apt-get-wait update", "TESSORA_APT_WAIT=10m"), 2);
    EXPECT_EQ(apt.Calls(), 0);
    EXPECT_TRUE(Has(apt.Err(), "not '10m'")) << apt.Err();
  }
  {
    const FakeApt apt("apt-broken", 0, "E: Unable to locate package foo");
    EXPECT_EQ(apt.Run("scripts/apt-get-wait --quiet install -y foo"), 100);
    EXPECT_EQ(apt.Calls(), 1) << "no waiting for anything but the lock";
    EXPECT_TRUE(Has(apt.Err(), "E: Unable to locate package foo")) << "the error shows even when quiet";
  }
}

// The bootstrap waits for another installer, and an install that fails before the
// package lists are updated shows why.
TEST(AptLock, TheBootstrapWaitsAndShowsTheFirstError) {
  {
    const FakeApt apt("bootstrap-locked", 2);
    EXPECT_EQ(apt.Run("scripts/bootstrap"), 0) << apt.Err();
    EXPECT_TRUE(Has(apt.Err(), "another process holds the package lock")) << apt.Err();
  }
  {
    const FakeApt apt("bootstrap-error", 0, "E: Package clang has no installation candidate");
    EXPECT_NE(apt.Run("scripts/bootstrap"), 0);
    const std::string err = apt.Err();
    const size_t first = err.find("E: Package clang has no installation candidate");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_LT(first, err.find("updating the package lists")) << err;
  }
}

}  // namespace
