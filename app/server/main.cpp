// tessora-server: the studio's server. Takes the game's event batches into a database,
// answers the version check, and shows the level funnel.
//   tessora-server --db events.sqlite [--port 8080] [--host 127.0.0.1] [--origin URL]...
//   tessora-server report --db events.sqlite [--out DIR] [--table VERSION] [--levels FILE]
#include <signal.h>
#include <spawn.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <thread>

#include "server/Report.h"
#include "server/Server.h"
#include "server/Store.h"

// POSIX leaves this declaration to the program; posix_spawn needs it to hand the child this
// process's environment.
extern char** environ;

namespace {

// Plots as PNG files when matplotlib is there; the CSV and the page with its own SVG
// plots are written either way.
void Plot(const std::string& dir) {
  const std::string script = std::string(TESSORA_SOURCE_DIR) + "/scripts/plot-funnel";
  // Without a readable script the plots are left out silently; a script that is there but cannot
  // be started is reported below.
  if (access(script.c_str(), R_OK) != 0) return;
  // The script names Debian's own python3, the one python3-matplotlib serves.
  const char* argv[] = {script.c_str(), dir.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself, so any nonzero result means no child was started
  // and there is nothing to wait for.
  if (posix_spawn(&pid, script.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    std::cerr << "tessora-server report: plots skipped: cannot run " << script << "\n";
    return;
  }
  int status = 0;
  // Waiting here lets the script finish before Report prints its closing line, and reaps the
  // child.
  waitpid(pid, &status, 0);
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED comes first; a script ended
  // by a signal counts as not drawn. Failed plots do not change the report's exit code.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::cerr << "tessora-server report: plots not drawn (see above)\n";
}

// Without `out` the CSV goes to standard output, otherwise files go into that folder. An empty
// database only adds a warning on standard error: the report is still written and the result is 0.
int Report(const std::string& db, const std::string& out, const std::string& table, const std::string& levels, int stageSize) {
  auto store = srv::Store::Open(db, 1);
  const srv::Funnel f = srv::Funnel::Read(*store, table, stageSize, levels);
  if (f.tables.empty()) std::cerr << "tessora-server report: no attempts stored in " << store->Describe() << "\n";
  if (out.empty()) {
    std::cout << srv::FunnelCsv(f);
    if (!f.standouts.empty()) std::cout << "\nstand out:\n" << srv::StandoutsCsv(f);
    return 0;
  }
  srv::WriteReport(f, out);
  Plot(out);
  std::cout << "report of table " << (f.table.empty() ? "(none)" : f.table) << " in " << out << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tessora-server: the game's events, version check and level funnel"};
  // Must come before the options are added, since each new option copies these defaults. --origin
  // sets its own policy so that its repeats add up.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  srv::Settings s;
  std::string db, settingsFile, aos, ios;
  app.add_option("--db", db, "SQLite file (made on first start) or postgresql://user@host:port/database");
  app.add_option("--host", s.host, "address to listen on (default 127.0.0.1)");
  app.add_option("--port", s.port, "port (default 8080; 0: any free port)")->check(CLI::Range(0, 65535));
  app.add_option("--settings", settingsFile, "JSON settings: version replies by path, page origins");
  app.add_option("--origin", s.origins, "a page origin allowed to post events (CORS), e.g. http://localhost:8000")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--update-aos", aos, "lowest accepted Android version for both skins' configuration paths");
  app.add_option("--update-ios", ios, "lowest accepted iOS version for both paths");
  app.add_option("--threads", s.threads, "request workers (and database connections)")->check(CLI::Range(1, 1024));
  app.add_option("--rate", s.ratePerSecond, "records a second one install may send")->check(CLI::PositiveNumber);
  app.add_option("--burst", s.rateBurst, "records one install may send at once")->check(CLI::PositiveNumber);
  app.add_option("--max-body", s.limits.maxBytes, "largest batch body in bytes")->check(CLI::Range(size_t{64}, size_t{64} << 20));
  app.add_option("--max-records", s.limits.maxRecords, "most records in one batch")->check(CLI::Range(size_t{1}, size_t{100000}));
  app.add_option("--read-timeout", s.readTimeoutSeconds, "seconds a client may take to send its request")->check(CLI::Range(1, 600));
  app.add_option("--levels", s.levelsJson, "`tessora-levels check --json` output, for the human measure on the page");
  app.add_option("--stage-size", s.stageSize, "levels a stage (for the levels that stand out)")->check(CLI::Range(1, 1000));

  // These options write to the same variables as the server's, so the code after parsing reads db,
  // levelsJson and stageSize without asking which form was used.
  auto* report = app.add_subcommand("report", "write the funnel report");
  std::string out, table;
  report->add_option("--db", db, "the database, as for the server")->required();
  report->add_option("--out", out, "folder for CSV, HTML and plots (default: CSV to standard output)");
  report->add_option("--table", table, "table version (default: the one that received records last)");
  report->add_option("--levels", s.levelsJson, "`tessora-levels check --json` output, for the human measure");
  report->add_option("--stage-size", s.stageSize, "levels a stage")->check(CLI::Range(1, 1000));

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Prints the help or the error and gives the matching exit code: 0 for --help, nonzero for a
    // bad command line.
    return app.exit(e);
  }
  // The log goes to standard error; standard output carries the address and the report.
  spdlog::set_default_logger(spdlog::stderr_logger_mt("tessora-server"));
  spdlog::set_pattern("tessora-server %l: %v");
  try {
    if (*report) return Report(db, out, table, s.levelsJson, s.stageSize);
    // Checked by hand because required() on the main --db would also refuse "report --db FILE",
    // where the option belongs to the subcommand.
    if (db.empty()) throw std::runtime_error("--db: name a database (an SQLite file, or postgresql://...)");
    if (!settingsFile.empty()) srv::ReadSettingsFile(settingsFile, s);
    // Runs after the settings file is read, so a version given on the command line wins over the
    // file's, for each path in the table. An option left empty changes nothing.
    for (auto& [path, reply] : s.versions) {
      if (!aos.empty()) reply.updateAos = aos;
      if (!ios.empty()) reply.updateIos = ios;
    }
    // The burst is never below one full batch: --burst 10 with --max-records 500 becomes 500.
    s.rateBurst = std::max(s.rateBurst, static_cast<double>(s.limits.maxRecords));

    // The signals are taken by one thread, so a stop never lands inside a request.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so this must precede the store, the
    // server and the stopper. A thread with these signals unblocked could take one, and its
    // default action ends the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto store = srv::Store::Open(db, s.threads);
    srv::Server server(s, *store);
    // Bound before the address is printed, so that with --port 0 the line shows the port really
    // taken.
    const int port = server.Bind();
    std::printf("tessora-server: listening on http://%s:%d (%s, schema %d)\n", s.host.c_str(), port, store->Describe().c_str(),
                store->SchemaVersion());
    // Standard output into a pipe or file is buffered in blocks; without the flush a program
    // waiting for the address might not see it while the server runs.
    std::fflush(stdout);
    std::thread stopper([&] {
      int sig = 0;
      // sigwait takes a blocked signal as a plain return value, so the logging and Stop() below
      // run in an ordinary thread, free of the limits of a signal handler.
      sigwait(&stopSignals, &sig);
      spdlog::info("stopping on signal {}", sig);
      server.Stop();
    });
    // If Run() ends by itself, the thread is still in sigwait and a join would hang; destroying a
    // joinable std::thread would call std::terminate.
    stopper.detach();
    server.Run();
    return 0;
  } catch (const std::exception& e) {
    // Failures of both the server's start and the report end here as one line and exit code 1.
    std::cerr << "tessora-server: " << e.what() << "\n";
    return 1;
  }
}
