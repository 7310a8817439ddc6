// The tessora-server program as a studio runs it: start, serve, stop on SIGTERM, report.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/TestDatabase.h"

// POSIX leaves this declaration to the program; through it the child gets this process's
// environment.
extern char** environ;

namespace {

const std::string kServer = std::string(TESSORA_BINARY_DIR) + "/tessora-server";

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the program to its end, its output in files beside `dir`.
Outcome RunServer(const std::vector<std::string>& args, const std::string& dir) {
  const std::string outPath = dir + "/out.txt", errPath = dir + "/err.txt";
  // Single quotes keep spaces and other shell characters as they are, so an argument must not
  // contain a single quote itself.
  std::string cmd = "'" + kServer + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " >'" + outPath + "' 2>'" + errPath + "'";
  const int rc = std::system(cmd.c_str());
  Outcome r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::stringstream o, e;
  // An empty file sets the stream's fail bit here, but str() still gives the empty text.
  o << std::ifstream(outPath).rdbuf();
  e << std::ifstream(errPath).rdbuf();
  r.out = o.str();
  r.err = e.str();
  return r;
}

}  // namespace

TEST(ServerProgram, ServesUntilSigtermThenReports) {
  const std::string db = srvtest::NewDatabase();
  const std::string dir = std::filesystem::path(db).parent_path();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child's standard output becomes the write end of the pipe, and the child drops the read
  // end it has no use for.
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  // Port 0 lets the system pick a free port, so the number has to be read from the server's first
  // line.
  const char* argv[] = {kServer.c_str(), "--db", db.c_str(), "--port", "0", "--update-aos", "1.4.0", nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, kServer.c_str(), &fa, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  // With this copy of the write end still open, fgets would wait for ever if the server ended
  // without printing a line.
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  char line[512] = {};
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  fclose(f);
  const std::string first = line;
  EXPECT_NE(first.find("listening on http://127.0.0.1:"), std::string::npos) << first;
  // Searches back from the space and bracket after the address to the nearest colon; the digits
  // behind it are the port.
  const int port = std::stoi(first.substr(first.rfind(':', first.find(" (")) + 1));

  httplib::Client client("127.0.0.1", port);
  auto version = client.Get("/api/ExConfig/tessora2");
  ASSERT_TRUE(version);
  EXPECT_EQ(nlohmann::json::parse(version->body)["UpdateAOS"], "1.4.0");
  nlohmann::json batch = nlohmann::json::array();
  for (int level = 1; level <= 3; ++level)
    batch.push_back({{"install", srvtest::Install(1)}, {"seq", level}, {"table", "aaaabbbbccccdddd"},
                     {"time", "2026-03-01 09:30:00"}, {"service", "game"}, {"name", "attempt"},
                     {"attempt", {{"level", level}, {"end", level < 3 ? "cleared" : "skipped"}, {"seconds", 10}, {"placements", 2}, {"undos", 0}, {"hints", 0}}}});
  auto posted = client.Post("/events", batch.dump(), "application/json");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 200);

  kill(pid, SIGTERM);
  int status = 0;
  // Waits for the server to end before the report opens the same database, and fetches its exit
  // status.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a stop on SIGTERM is a clean exit";

  const std::string reportDir = dir + "/report";
  const Outcome report = RunServer({"report", "--db", db, "--out", reportDir}, dir);
  EXPECT_EQ(report.status, 0) << report.err;
  std::stringstream csv;
  csv << std::ifstream(reportDir + "/funnel.csv").rdbuf();
  // Level 3 had one player, one attempt and no clear; the leading line break pins the match to the
  // start of a row.
  EXPECT_NE(csv.str().find("\n3,1,1,0,0.0000,,1,0.0000,0.0000,0.0000,1.0000,1.0000,"), std::string::npos) << csv.str();
  EXPECT_TRUE(std::filesystem::exists(reportDir + "/report.html"));
}

TEST(ServerProgram, BadSetUpEndsWithOneLine) {
  const std::string dir = std::filesystem::path(srvtest::NewDatabase()).parent_path();
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program reads it.
  std::ofstream(dir + "/settings.json") << "{\"origins\": \"everywhere\"}";
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // The folder none does not exist. SQLite creates a missing file but not a missing folder, so
  // that open fails.
  const std::vector<Case> cases = {
      {{}, "tessora-server: --db: name a database (an SQLite file, or postgresql://...)\n"},
      {{"--db", dir + "/none/x.sqlite"}, "tessora-server: cannot open the database " + dir + "/none/x.sqlite: unable to open database file\n"},
      {{"--db", dir + "/a.sqlite", "--settings", dir + "/settings.json"}, "tessora-server: " + dir + "/settings.json: origins: not an array\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = RunServer(c.args, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.line);
  }
}
