/*
 * Runs the tessora binary in a child process and captures both of its output streams, and prepares
 * the folders, files and tables such a run reads. The script helpers save their script to disk,
 * build an argument list and hand it to RunTessora, which forks, collects output until both pipes
 * close or the deadline passes, reaps the child and parses the JSON lines. FreshDir has to come
 * first, because WriteFile creates no folders.
 */
#include "e2e/support/RunTessora.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string TessoraBinary() { return std::string(TESSORA_BINARY_DIR) + "/tessora"; }

// The process id in the path keeps test programs running side by side apart; a second call with
// the same name in one process wipes the first folder.
std::string FreshDir(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("tessora-e2e-" + std::to_string(getpid())) / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

RunResult RunTessora(const std::vector<std::string>& args, double timeoutSeconds, const std::vector<std::string>& env) {
  RunResult r;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    std::vector<std::string> all{TessoraBinary()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Set before the loop so that an entry such as "SDL_VIDEODRIVER=x11" replaces it.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const auto& e : env) {
      const size_t eq = e.find('=');
      if (eq == std::string::npos) continue;
      // Splits at the first '=': "A=b=c" sets A to "b=c", while "A=" removes A from the child's
      // environment.
      if (eq + 1 == e.size())
        unsetenv(e.substr(0, eq).c_str());
      else
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit leaves the parent's copied exit handlers and stdio
    // buffers alone.
    _exit(127);
  }
  // While the parent held a write end, read would never report end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  char buf[65536];
  // Both pipes are drained together, since a child blocked on a full stderr pipe would never
  // finish its stdout.
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    // A timeout or an interrupted poll goes round again to the deadline check.
    if (poll(fds, 2, int(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the other stream can go on alone.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.out : r.err).append(buf, size_t(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed at the deadline gives -1 here, with the output read so far kept.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(r.out);
  // Malformed JSON after a '{' does not throw: it adds a discarded value, which still counts in
  // dumps.size().
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') r.dumps.push_back(nlohmann::json::parse(line, nullptr, false));
  return r;
}

RunResult RunScript(const std::string& dir, const std::string& script, std::vector<std::string> extra) {
  const std::string path = dir + "/script.txt";
  WriteFile(path, script);
  std::vector<std::string> args{"--headless", "--script", path, "--data-dir", dir + "/data", "--resources",
                                std::string(TESSORA_SOURCE_DIR) + "/resources"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunTessora(args);
}

std::string ThreeLevelTable(const std::string& level) {
  std::string t = "caption\n";
  for (int i = 1; i <= 3; ++i) t += "level " + std::to_string(i) + "\n" + level;
  t.pop_back();  // the table does not end in a line break
  return t;
}

RunResult RunWithTable(const std::string& dir, const std::string& script) {
  WriteFile(dir + "/s.txt", script);
  return RunTessora({"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data", "--resources", dir});
}
