// A load bench of tessora-server on loopback. Light synthetic clients (one thread and
// one install each) send their records in batches the way the game's collector does:
// one batch at a time, the same batch again until a 2xx takes it. Optionally the
// headless game itself plays through the real client, the server is killed with
// SIGKILL and started again, and the database is stopped for a while. At the end every
// record is checked to be in the database exactly once with what was sent, and the
// same rows are inserted straight through the store (no HTTP, no JSON) into a fresh
// database of the same kind for the bare figure. Prints one JSON object.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <httplib.h>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/services/EventJournal.h"
#include "server/BatchReader.h"
#include "server/Store.h"

// Drives a server process under load and then audits its database. Request bodies are built first;
// one thread per client posts its batches in order, while a monitor thread samples memory and
// triggers the kill or the pause once the stored share reaches its mark. Clients read the port
// under a lock that the monitor holds through a restart, so a reconnecting client waits for the
// new server. The database is read after the clients and games have finished and the server has
// stopped, and is compared with the records kept in memory and in the games' journals.
extern char** environ;

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Handles one child server at a time; pid is -1 while none runs. There is no destructor, so a
// started child lives until Kill or Stop is called.
struct ServerProcess {
  // main fills these members by position, so their order, with threads next, is part of the
  // interface.
  std::string bin, db, log;
  int threads = 16;
  // Zero asks for a free port on the first start. Start stores the port actually bound, so a
  // restart asks for that same one.
  int port = 0;
  pid_t pid = -1;

  // Starts the child with its output on a pipe and its errors appended to the log, then blocks
  // until the first output line, which carries the port. Throws if the pipe, the spawn or that
  // line fails.
  void Start() {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    // Named strings, because argv keeps pointers into them until the spawn has returned.
    const std::string p = std::to_string(port), t = std::to_string(threads);
    // A high rate: the bench's clients are many installs' worth of load each.
    const char* argv[] = {bin.c_str(), "--db", db.c_str(), "--port", p.c_str(), "--threads", t.c_str(),
                          "--rate", "1000000", "--burst", "1000000", nullptr};
    if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, const_cast<char**>(argv), environ) != 0)
      throw std::runtime_error("cannot start " + bin);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its write end: otherwise a child that dies before printing would leave
    // fgets waiting, with no end of file.
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[512] = {};
    if (!fgets(line, sizeof line, f)) throw std::runtime_error("the server did not start; see " + log);
    fclose(f);
    const std::string s = line;
    const auto colon = s.rfind(':', s.find(" ("));
    port = std::stoi(s.substr(colon + 1));
  }
  // SIGKILL gives the server no chance to finish its work. Waiting reaps the child and ensures it
  // is gone before a new one asks for the same port.
  void Kill() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }
  // Asks for termination with a signal the server can handle, and returns once it has exited.
  void Stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }
  // Resident memory from Linux's /proc. Returns 0 when the process has no readable entry or no
  // VmRSS line; the final report skips such samples.
  long RssKiB() const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long v = 0;
    while (in >> key) {
      if (key == "VmRSS:") {
        in >> v;
        return v;
      }
      in.ignore(1 << 12, '\n');
    }
    return 0;
  }
};

// Eight hex digits of the run and 24 of the client make 32 characters, so each client has its own
// id and separate process ids keep runs apart.
std::string Install(int run, int client) {
  char text[40];
  std::snprintf(text, sizeof text, "%08x%024x", run, client);
  return text;
}

// The record depends on its arguments alone, so it can be compared later with what was stored. Of
// every five numbers, one gives an attempt, one a "Level Started" and three an analytics name; seq
// 7 gives "level_2_s".
Json MakeRecord(const std::string& install, int64_t seq) {
  Json r = {{"install", install}, {"seq", seq}, {"table", "0123456789abcdef"}, {"time", "2026-03-01 12:00:00"}};
  // The level rises every five records and wraps after 1000: seq 5 to 9 give level 2, and seq 1000
  // gives level 1 again.
  const int level = static_cast<int>(seq / 5 % 200) + 1;
  if (seq % 5 == 0) {
    r["service"] = "game";
    r["name"] = "attempt";
    r["attempt"] = {{"level", level}, {"end", seq % 3 ? "cleared" : "restarted"}, {"seconds", 12.5}, {"placements", 4},
                    {"undos", 0}, {"hints", 1}};
  } else if (seq % 5 == 1) {
    r["service"] = "social";
    r["name"] = "Level Started";
    r["value"] = 1.0;
    r["parameters"] = {{"Level Started", level}};
  } else {
    r["service"] = "analytics";
    r["name"] = "level_" + std::to_string(level) + "_s";
  }
  return r;
}

// Sorts its own copy, so the caller's order stays. Ten values at p = 0.5 give index 5, the sixth
// smallest; the clamp covers p = 1, and an empty list gives 0.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"load bench of tessora-server"};
  std::string serverBin, db, bareDb, log = "/tmp/tessora-server-load.log", pauseCmd, resumeCmd, gameBin, resources;
  int clients = 16, records = 2000, batch = 50, threads = 16, games = 0, gameLevels = 30;
  // A negative share turns the fault off; otherwise it is a fraction of the clients' records, such
  // as 0.5.
  double killAt = -1, pauseAt = -1, pauseSeconds = 30;
  app.add_option("--server", serverBin)->required();
  app.add_option("--db", db)->required();
  app.add_option("--bare-db", bareDb, "a fresh database of the same kind for the bare insert");
  app.add_option("--log", log);
  app.add_option("--clients", clients);
  app.add_option("--records", records, "records per client");
  app.add_option("--batch", batch);
  app.add_option("--threads", threads, "server workers");
  app.add_option("--kill-at", killAt, "SIGKILL the server once this share of the records is stored, then start it again");
  app.add_option("--pause-at", pauseAt, "run --pause, wait --pause-seconds, run --resume at this share");
  app.add_option("--pause", pauseCmd);
  app.add_option("--resume", resumeCmd);
  app.add_option("--pause-seconds", pauseSeconds);
  app.add_option("--games", games, "headless games playing through the real client beside the clients");
  app.add_option("--game", gameBin);
  app.add_option("--resources", resources);
  app.add_option("--game-levels", gameLevels);
  CLI11_PARSE(app, argc, argv);

  ServerProcess server{serverBin, db, log, threads};
  server.Start();
  const int run = static_cast<int>(getpid());
  const int64_t total = int64_t(clients) * records;

  // Every batch body made before the clock starts.
  std::vector<std::vector<std::string>> bodies(static_cast<size_t>(clients));
  // Sequence numbers start at 1, so record s sits at index s - 1; the audit relies on this.
  std::vector<std::vector<Json>> sent(static_cast<size_t>(clients));
  for (int c = 0; c < clients; ++c) {
    const std::string install = Install(run, c);
    for (int s = 1; s <= records; ++s) sent[size_t(c)].push_back(MakeRecord(install, s));
    // The batch size must be positive for s to advance. 120 records in batches of 50 make bodies
    // of 50, 50 and 20.
    for (int s = 0; s < records; s += batch) {
      Json b = Json::array();
      for (int k = s; k < std::min(records, s + batch); ++k) b.push_back(sent[size_t(c)][size_t(k)]);
      bodies[size_t(c)].push_back(b.dump());
    }
  }

  std::atomic<int64_t> stored{0}, failures{0};
  std::atomic<bool> done{false};
  std::mutex latMu;
  std::vector<double> latencies;
  std::mutex portMu;
  // Blocks while the monitor restarts the server, as that happens under the same lock.
  auto port = [&] {
    std::lock_guard l(portMu);
    return server.port;
  };

  const auto start = Clock::now();
  std::vector<std::thread> workers;
  for (int c = 0; c < clients; ++c)
    workers.emplace_back([&, c] {
      // Kept per thread and merged once at the end, so clients don't contend for a lock while
      // posting.
      std::vector<double> mine;
      int p = port();
      auto cli = std::make_unique<httplib::Client>("127.0.0.1", p);
      cli->set_connection_timeout(2);
      cli->set_read_timeout(60);
      cli->set_keep_alive(true);  // as the game's client does
      cli->set_tcp_nodelay(true);
      for (size_t i = 0; i < bodies[size_t(c)].size();) {
        // Restarted for each attempt, so a latency covers the successful post alone, without
        // earlier failures or waits.
        const auto t = Clock::now();
        auto r = cli->Post("/events", bodies[size_t(c)][i], "application/json");
        // A post may fail here after the server has stored it, for instance when a kill loses the
        // reply. The same body then goes again, which puts the exactly-once rule to the test.
        if (r && r->status == 200) {
          mine.push_back(Since(t));
          // The last batch may be short: with 120 records in batches of 50, index 2 adds min(50,
          // 120 - 100) = 20.
          stored += std::min<int64_t>(batch, records - int64_t(i) * batch);
          ++i;
        } else {
          ++failures;
          std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the game waits longer
          cli = std::make_unique<httplib::Client>("127.0.0.1", port());
          cli->set_connection_timeout(2);
          cli->set_read_timeout(60);
          cli->set_keep_alive(true);
          cli->set_tcp_nodelay(true);
        }
      }
      std::lock_guard l(latMu);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });

  // Headless games through the real client.
  std::vector<std::string> gameDirs;
  std::vector<pid_t> gamePids;
  // A later start that plays nothing: a second of the first level.
  const std::string flushScript = "/tmp/tessora-load-flush-" + std::to_string(getpid()) + ".txt";
  // The temporary stream closes at the end of this statement, so the script is complete before a
  // game reads it.
  std::ofstream(flushScript) << "wait 1\n";
  // Starts one game on the given data folder and returns its pid without waiting. An autoplay of
  // "0" selects the flush script; another value is passed on as the level count.
  auto startGame = [&](const std::string& dir, const std::string& autoplay) {
    const std::string url = "http://127.0.0.1:" + std::to_string(port()) + "/events";
    const bool play = autoplay != "0";
    const char* argv[] = {gameBin.c_str(), "--headless", play ? "--autoplay" : "--script", play ? autoplay.c_str() : flushScript.c_str(),
                          "--data-dir", dir.c_str(), "--resources", resources.c_str(), "--events-url", url.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, gameBin.c_str(), &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    return pid;
  };
  for (int g = 0; g < games; ++g) {
    // mkdtemp rewrites this array in place, so it must be writable. Each game gets its own folder,
    // and with it its own install id and journal.
    char dir[] = "/tmp/tessora-load-game-XXXXXX";
    gameDirs.push_back(mkdtemp(dir));
    gamePids.push_back(startGame(gameDirs.back(), std::to_string(gameLevels)));
  }

  // Faults and the memory samples.
  std::vector<std::pair<double, long>> rss;
  bool killed = false, paused = false;
  double killedAt = 0, pausedAt = 0;
  std::thread monitor([&] {
    for (int tick = 0; !done; ++tick) {
      // The games' records are not counted in this share.
      const double share = double(stored) / double(total);
      // Every 20th tick, about 100 ms apart. The list belongs to this thread until it is joined.
      if (tick % 20 == 0) rss.emplace_back(share, server.RssKiB());
      if (killAt >= 0 && !killed && share >= killAt) {
        killed = true;
        killedAt = Since(start);
        // Held across both calls, so no client can pick up the port between the kill and the new
        // server's first line.
        std::lock_guard l(portMu);
        server.Kill();
        server.Start();  // the same port
      }
      if (pauseAt >= 0 && !paused && share >= pauseAt) {
        paused = true;
        pausedAt = Since(start);
        if (std::system(pauseCmd.c_str()) != 0) std::cerr << "pause failed\n";
        // The monitor itself sleeps here, so no memory is sampled and no kill is triggered during
        // the pause.
        std::this_thread::sleep_for(std::chrono::duration<double>(pauseSeconds));
        if (std::system(resumeCmd.c_str()) != 0) std::cerr << "resume failed\n";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  for (auto& w : workers) w.join();
  // Taken as soon as the clients finish, so waiting for the monitor or the games does not lower
  // the rate.
  const double seconds = Since(start);
  done = true;
  // After this join the fault times and samples can be read without a lock, and a pause that had
  // begun has run its resume command.
  monitor.join();
  for (pid_t pid : gamePids) waitpid(pid, nullptr, 0);
  // What the games' exits could not deliver (the server or the database away): it waits
  // in their journals.
  int64_t gameWaiting = 0;
  for (const auto& dir : gameDirs)
    for (const auto& e : eng::EventJournal::Load(dir + "/events.jsonl").entries) gameWaiting += !e.delivered;
  // A game whose last records met the server down keeps them in its journal; its next
  // start sends them.
  for (const auto& dir : gameDirs) {
    const pid_t pid = startGame(dir, "0");
    waitpid(pid, nullptr, 0);
  }
  // Read before Stop, which clears the pid.
  const long rssEnd = server.RssKiB();
  server.Stop();

  // Exactly once, content included.
  auto store = srv::Store::Open(db, 4);
  // Keyed by install, then sequence number. A duplicate would overwrite its twin here, so rows
  // counts separately and exposes it in the final total.
  std::map<std::string, std::map<int64_t, Json>> got;
  int64_t rows = 0, wrong = 0;
  for (const auto& row : store->Select(srv::Query::AllEvents)) {
    ++rows;
    got[*row[0]][std::stoll(*row[1])] = Json::parse(*row[2]);
  }
  int64_t missing = 0;
  for (int c = 0; c < clients; ++c) {
    // An install with no rows gets an empty map here, so all its records count as missing.
    const auto& mine = got[Install(run, c)];
    for (int s = 1; s <= records; ++s) {
      const auto it = mine.find(s);
      if (it == mine.end()) ++missing;
      else if (it->second != sent[size_t(c)][size_t(s - 1)]) ++wrong;
    }
  }
  int64_t gameRecords = 0, gameMissing = 0, gameUndelivered = 0;
  for (const auto& dir : gameDirs) {
    std::ifstream in(dir + "/install-id");
    std::string install;
    in >> install;
    for (const auto& e : eng::EventJournal::Load(dir + "/events.jsonl").entries) {
      if (e.seq == 0) continue;
      ++gameRecords;
      if (!e.delivered) ++gameUndelivered;
      // Going through text turns the engine's JSON into the type used for stored rows, whose
      // comparison ignores member order. The "pending" member is dropped before comparing.
      Json j = Json::parse(eng::Json::Dump(e.record));
      j.erase("pending");
      const auto it = got[install].find(static_cast<int64_t>(e.seq));
      if (it == got[install].end()) ++gameMissing;
      else if (it->second != j) ++wrong;
    }
  }

  // The bare insert of the same rows, as many writers as clients.
  double bareSeconds = 0;
  if (!bareDb.empty()) {
    // Parsed ahead of the clock, so the bare figure holds the inserts without the cost of reading
    // JSON.
    std::vector<std::vector<std::vector<srv::Record>>> parsed(static_cast<size_t>(clients));
    for (int c = 0; c < clients; ++c)
      for (const auto& b : bodies[size_t(c)]) parsed[size_t(c)].push_back(srv::ReadBatch(b).records);
    auto bare = srv::Store::Open(bareDb, size_t(threads));
    const auto t = Clock::now();
    std::vector<std::thread> writers;
    for (int c = 0; c < clients; ++c)
      writers.emplace_back([&, c] {
        for (const auto& b : parsed[size_t(c)]) bare->Insert(b, "2026-03-01 12:00:00");
      });
    for (auto& w : writers) w.join();
    bareSeconds = Since(t);
  }

  Json rssSamples = Json::array();
  // For each mark, takes the first sample at or past it with a nonzero size; a mark without one is
  // left out.
  for (const double at : {0.1, 0.25, 0.5, 0.75, 0.95}) {
    for (const auto& [share, kib] : rss)
      if (share >= at && kib > 0) {
        rssSamples.push_back({{"share", at}, {"kib", kib}});
        break;
      }
  }
  // The ratio is bare time over served time: 2 s against 8 s gives 0.25. The exactlyOnce test
  // compares the count of all rows with the records sent, so the database has to start empty.
  const Json out = {
      {"db", store->Describe()},
      {"clients", clients},
      {"records", total},
      {"batch", batch},
      {"seconds", seconds},
      {"recordsPerSecond", double(total) / seconds},
      {"bareRecordsPerSecond", bareSeconds > 0 ? double(total) / bareSeconds : 0},
      {"ratioToBare", bareSeconds > 0 ? bareSeconds / seconds : 0},
      {"p50ms", 1000 * Percentile(latencies, 0.5)},
      {"p99ms", 1000 * Percentile(latencies, 0.99)},
      {"failedPosts", int64_t(failures)},
      {"killedAtSeconds", killed ? killedAt : -1},
      {"pausedAtSeconds", paused ? pausedAt : -1},
      {"rssKiB", rssSamples},
      {"rssEndKiB", rssEnd},
      {"rowsStored", rows},
      {"missing", missing},
      {"wrongContent", wrong},
      {"games", games},
      {"gameRecords", gameRecords},
      {"gameMissing", gameMissing},
      {"gameWaitingAfterPlay", gameWaiting},
      {"gameUndelivered", gameUndelivered},
      {"exactlyOnce", missing == 0 && wrong == 0 && gameMissing == 0 && rows == total + gameRecords},
  };
  std::cout << out.dump() << "\n";
  for (const auto& dir : gameDirs) std::filesystem::remove_all(dir);
  std::filesystem::remove(flushScript);
  // A script can rely on the exit status: 1 means the audit found a difference.
  return out["exactlyOnce"].get<bool>() ? 0 : 1;
}
