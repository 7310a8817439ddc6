// Runs commands several times and prints each one's median wall time and peak memory,
// read from the kernel's accounting of the finished child (wait4), so no timing tool is
// needed.
// Usage: runstat [-n RUNS] [-w WARMUP_RUNS] [-s SETUP_SHELL_COMMAND] [-t SECONDS] -- COMMAND
//        [ARGS...] [::: COMMAND [ARGS...]]...
// Several commands separated by ":::" run in turn, one run of each per round, so that a
// change in the machine's load falls on all of them alike.
// Output, one line per command: runs=N median_ms=.. min_ms=.. max_ms=.. rss_kb=<median>
// rss_max_kb=.. The setup command (not timed) runs before every run, e.g. to empty a
// data folder; the commands' standard output and error go to /dev/null. A run that takes
// longer than -t SECONDS (default 600) is killed, and runstat fails, so a stalled run
// cannot hold up a benchmark for good.
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Shell(const std::string& cmd) { return cmd.empty() ? 0 : std::system(cmd.c_str()); }

// One run: wall milliseconds and max RSS in KiB, or a negative time on failure (also
// when it runs past `limit` seconds and is killed).
std::pair<double, long> RunOnce(char** argv, double limit) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return {-1, 0};
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  // A blocking wait, so the time measured is the child's to the microsecond; the timer's
  // signal breaks it at the limit.
  itimerval timer{};
  timer.it_value.tv_sec = time_t(limit);
  timer.it_value.tv_usec = suseconds_t((limit - double(timer.it_value.tv_sec)) * 1e6);
  setitimer(ITIMER_REAL, &timer, nullptr);
  pid_t done = wait4(pid, &status, 0, &ru);
  const bool late = done < 0 && errno == EINTR;
  timer = {};
  setitimer(ITIMER_REAL, &timer, nullptr);
  if (late) {
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &ru);
    std::fprintf(stderr, "runstat: %s ran past %g s and was stopped\n", argv[0], limit);
    return {-1, 0};
  }
  if (done < 0) return {-1, 0};
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "runstat: %s failed (status %d)\n", argv[0], status);
    return {-1, 0};
  }
  return {ms, ru.ru_maxrss};
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The run limit's alarm interrupts the wait rather than ending runstat.
  struct sigaction onAlarm {};
  onAlarm.sa_handler = [](int) {};
  sigaction(SIGALRM, &onAlarm, nullptr);
  int runs = 11, warmup = 1;
  double limit = 600;
  std::string setup;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) break;
    if (a == "-n") runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "-w") warmup = std::max(0, std::atoi(argv[++i]));
    else if (a == "-s") setup = argv[++i];
    else if (a == "-t") limit = std::max(0.001, std::atof(argv[++i]));
    else break;
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: runstat [-n RUNS] [-w WARMUP_RUNS] [-s SETUP] [-t SECONDS] -- COMMAND [ARGS...]\n");
    return 2;
  }
  // Split the rest at ":::" into argv-style, null-terminated commands.
  std::vector<std::vector<char*>> cmds(1);
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], ":::") == 0) {
      cmds.emplace_back();
      continue;
    }
    cmds.back().push_back(argv[i]);
  }
  for (auto& c : cmds) {
    if (c.empty()) {
      std::fprintf(stderr, "runstat: empty command\n");
      return 2;
    }
    c.push_back(nullptr);
  }
  std::vector<std::vector<double>> ms(cmds.size());
  std::vector<std::vector<long>> rss(cmds.size());
  for (int k = 0; k < warmup + runs; ++k)
    for (size_t c = 0; c < cmds.size(); ++c) {
      if (Shell(setup) != 0) {
        std::fprintf(stderr, "runstat: setup failed\n");
        return 1;
      }
      const auto [t, kb] = RunOnce(cmds[c].data(), limit);
      if (t < 0) return 1;
      if (k < warmup) continue;  // page cache and dynamic loader warmed
      ms[c].push_back(t);
      rss[c].push_back(kb);
    }
  for (size_t c = 0; c < cmds.size(); ++c)
    std::printf("runs=%d median_ms=%.2f min_ms=%.2f max_ms=%.2f rss_kb=%ld rss_max_kb=%ld\n", runs, Median(ms[c]),
                *std::min_element(ms[c].begin(), ms[c].end()), *std::max_element(ms[c].begin(), ms[c].end()),
                Median(rss[c]), *std::max_element(rss[c].begin(), rss[c].end()));
  return 0;
}
