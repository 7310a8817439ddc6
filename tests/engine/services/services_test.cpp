#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <memory>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ServerThread.h"
#include "engine/platform/TempDir.h"
#include "engine/platform/WebClient.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/EventCollector.h"
#include "engine/services/EventJournal.h"
#include "engine/services/InstallId.h"
#include "engine/services/Services.h"
#include "engine/services/SocialSdk.h"

namespace {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Quiet(true);
    // The journal is written under this path, so every test begins without one.
    eng::Files::SetPersistentDataPath(dir.Path());
    eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  }
  // Taking the log empties it, so a second call returns only newer errors, and lines that are not
  // errors are discarded on the way.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& l : eng::Log::Take())
      if (l.error) out.push_back(l.text);
    return out;
  }
  eng::Platform platform;  // a fresh one per test: first made, last gone
  TempDir dir;
};

// The names of the journal's records, in order.
std::vector<std::string> JournalNames(const std::string& path) {
  std::vector<std::string> out;
  for (const auto& r : eng::EventJournal::Read(path)) out.push_back(r.value("name", ""));
  return out;
}

TEST_F(ServicesTest, JournalSkipsATornLastLineAndStartsAfterIt) {
  const std::string path = dir / "events.jsonl";
  eng::EventJournal::Append(path, {{"name", "a"}});
  // A crash in the middle of a line.
  eng::Files::WriteText(path, eng::Files::ReadText(path) + "{\"name\":\"b");
  ASSERT_EQ(eng::EventJournal::Read(path).size(), 1u);
  // The new record has to begin on a line of its own. Glued to the torn text it would be
  // unreadable too, and only one record would come back.
  eng::EventJournal::Append(path, {{"name", "c"}});
  auto records = eng::EventJournal::Read(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["name"], "a");
  EXPECT_EQ(records[1]["name"], "c");
  EXPECT_TRUE(eng::EventJournal::Read(dir / "missing.jsonl").empty());
}

// The journal stays under its bound: delivered records go first, oldest first, and
// undelivered ones only when they alone fill it.
TEST_F(ServicesTest, JournalStaysBoundedDroppingTheOldestDeliveredFirst) {
  const std::string path = dir / "events.jsonl";
  const std::string pad(200, 'x');
  auto record = [&](uint64_t seq, bool pending) {
    eng::Json::Value r = {{"service", "analytics"}, {"name", "e" + std::to_string(seq)}, {"pad", pad}, {"seq", seq}};
    if (pending) r["pending"] = true;
    return r;
  };
  // 2000 records (about 480 KiB): every tenth still waits for the collector.
  size_t dropped = 0;
  for (uint64_t seq = 1; seq <= 2000; ++seq) {
    dropped += eng::EventJournal::Append(path, record(seq, seq % 10 == 0));
    ASSERT_LE(std::filesystem::file_size(path), eng::EventJournal::MaxBytes) << seq;
  }
  EXPECT_EQ(dropped, 0u);
  const auto c = eng::EventJournal::Load(path);
  EXPECT_EQ(c.lastSeq, 2000u);
  std::vector<uint64_t> waiting;
  uint64_t firstDelivered = 0;
  for (const auto& e : c.entries) {
    if (!e.delivered) waiting.push_back(e.seq);
    else if (!firstDelivered) firstDelivered = e.seq;
  }
  ASSERT_EQ(waiting.size(), 200u) << "every undelivered record is kept";
  EXPECT_EQ(waiting.front(), 10u);
  EXPECT_GT(firstDelivered, 1000u) << "the oldest delivered ones went";
  EXPECT_EQ(c.entries.back().seq, 2000u);

  // All undelivered: the oldest of them go, and the count says so.
  eng::EventJournal::MarkDelivered(path, 1, 2000);
  for (uint64_t seq = 2001; seq <= 4000; ++seq) dropped += eng::EventJournal::Append(path, record(seq, true));
  EXPECT_GT(dropped, 0u);
  const auto full = eng::EventJournal::Load(path);
  EXPECT_LE(std::filesystem::file_size(path), eng::EventJournal::MaxBytes);
  EXPECT_EQ(full.entries.back().seq, 4000u);
  for (size_t i = 1; i < full.entries.size(); ++i) EXPECT_LT(full.entries[i - 1].seq, full.entries[i].seq);
}

TEST_F(ServicesTest, JournalThatCannotBeWrittenLogsOnceAndKeepsTheMemoryRecord) {
  std::filesystem::create_directory(dir / "events.jsonl");  // a folder where the journal goes
  eng::AnalyticsService::Instance().LogEvent("one");
  eng::AnalyticsService::Instance().LogEvent("two");
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("events.jsonl"), std::string::npos);
  EXPECT_EQ(eng::Services::Events().size(), 2u);
}

// Only a regular file is a journal: not a FIFO (whose open would wait for a writer
// forever), not a link (an append would go to whatever it names, a dangling one would
// make a file there), not one past the read bound. Found at the start, it is kept aside
// with one line, and a new journal begins.
TEST_F(ServicesTest, AJournalThatIsNoFileOfOursIsKeptAsideAtTheStart) {
  const std::string path = dir / "events.jsonl";
  const std::string target = dir / "elsewhere";
  uint64_t lastGiven = 0;  // the old journal's last number, as far as its end can be read
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* says;
  };
  const Case cases[] = {
      {"FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, "not a regular file"},
      {"link to a file", [&] {
         eng::Files::WriteText(target, "someone else's\n");
         std::filesystem::create_symlink(target, path);
       }, "a link, not a regular file"},
      {"dangling link", [&] { std::filesystem::create_symlink(target, path); }, "a link, not a regular file"},
      {"past the bound", [&] {
         std::string big;
         while (big.size() <= eng::EventJournal::MaxReadBytes)
           big += "{\"service\":\"analytics\",\"name\":\"old\",\"seq\":" + std::to_string(++lastGiven) +
                  ",\"pending\":true}\n";
         eng::Files::WriteText(path, big);
       }, "longer than"},
  };
  for (const Case& c : cases) {
    for (bool collector : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (collector ? ", collector" : ", journal only"));
      std::filesystem::remove(path);
      std::filesystem::remove(path + ".corrupt");
      std::filesystem::remove(target);
      lastGiven = 0;
      c.make();
      const auto before = std::filesystem::exists(target) ? eng::Files::ReadText(target) : std::string("(none)");
      if (collector) eng::Services::UseCollector("http://127.0.0.1:1/events");
      else eng::Services::UseJournal();
      eng::AnalyticsService::Instance().LogEvent("after");
      const auto errors = Errors();
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find("kept aside as " + path + ".corrupt"), std::string::npos) << errors[0];
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path + ".corrupt")));
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
      EXPECT_EQ(JournalNames(path), (std::vector<std::string>{"after"}));
      if (collector)
        EXPECT_EQ(eng::EventJournal::Load(path).lastSeq, lastGiven + 1) << "numbering goes on past the old journal";
      EXPECT_EQ(std::filesystem::exists(target) ? eng::Files::ReadText(target) : std::string("(none)"), before)
          << "a link's target is never written";
      eng::Services::Reset();
    }
  }
}

// A line that is no record (one nested 120,000 deep, whose printing would recurse as
// deep, a shallower deep one, no JSON, no object, a torn end) is skipped with one line
// naming it; the records around it go on, and the journal as it was is kept aside, so
// each line is named at one start and nothing is lost.
TEST_F(ServicesTest, JournalLinesThatAreNoRecordAreNamedOnceAndTheRestGoesOn) {
  const std::string path = dir / "events.jsonl";
  auto record = [](const std::string& name, int seq) {
    return "{\"service\":\"analytics\",\"name\":\"" + name + "\",\"seq\":" + std::to_string(seq) + ",\"pending\":true}\n";
  };
  const std::string text = record("a", 1) +                                                           // line 1
                           "{\"seq\":9,\"pending\":true,\"x\":" + std::string(120000, '[') +        // line 2
                           std::string(120000, ']') + "}\n" +
                           record("b", 2) +                                                           // line 3
                           std::string(40, '[') + std::string(40, ']') + "\n" +                        // line 4
                           "{\"name\":\n" +                                                           // line 5
                           "[1,2]\n" +                                                                // line 6
                           record("c", 3) +                                                           // line 7
                           "{\"name\":\"to";                                                          // line 8
  eng::Files::WriteText(path, text);
  eng::Services::UseCollector("http://127.0.0.1:1/events");
  const auto errors = Errors();
  const std::vector<std::pair<int, std::string>> bad = {
      {2, "longer than"}, {4, "nested deeper than"}, {5, "not JSON"}, {6, "not a JSON object"}, {8, "cut short"}};
  ASSERT_EQ(errors.size(), bad.size());
  for (size_t i = 0; i < bad.size(); ++i) {
    const std::string& e = errors[i];
    EXPECT_EQ(e.rfind("event journal: " + path + " line " + std::to_string(bad[i].first) + ": ", 0), 0u) << e;
    EXPECT_NE(e.find(bad[i].second), std::string::npos) << e;
    EXPECT_EQ(e.find('['), std::string::npos) << "the line itself stays out of the log";
  }
  EXPECT_EQ(eng::Services::Collector()->Pending(), 3u) << "a, b and c wait";
  EXPECT_EQ(eng::Files::ReadText(path + ".corrupt"), text);
  EXPECT_EQ(JournalNames(path), (std::vector<std::string>{"a", "b", "c"}));

  eng::Services::Reset();
  eng::Services::UseCollector("http://127.0.0.1:1/events");
  EXPECT_TRUE(Errors().empty()) << "named at one start only";
  EXPECT_EQ(eng::Services::Collector()->Pending(), 3u);

  // Many bad lines: the first ones named, one line for the rest.
  eng::Services::Reset();
  const size_t many = eng::Services::JournalLinesNamed + 5;
  std::string junk;
  for (size_t i = 0; i < many; ++i) junk += "junk\n";
  eng::Files::WriteText(path, junk);
  std::filesystem::remove(path + ".corrupt");
  eng::Services::UseJournal();
  const auto lines = Errors();
  ASSERT_EQ(lines.size(), eng::Services::JournalLinesNamed + 1);
  EXPECT_EQ(lines.back(), "event journal: " + path + ": 5 more lines skipped");
}

// Only the copy of the game that holds the data folder writes the journal and numbers
// records: another copy on the same folder would number its records as the first does
// (and the server keeps one record per number), so it leaves the journal, and the
// records waiting in it, to the first, sends nothing and keeps its calls in memory.
TEST_F(ServicesTest, OnlyTheCopyHoldingTheFolderWritesTheJournal) {
  const std::string path = dir / "events.jsonl";
  const std::string waiting = "{\"service\":\"analytics\",\"name\":\"first's\",\"seq\":7,\"pending\":true}\n";
  eng::Files::WriteText(path, waiting);
  const int other = ::open((dir / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  for (bool collector : {true, false}) {
    SCOPED_TRACE(collector ? "collector" : "journal only");
    if (collector) eng::Services::UseCollector("http://127.0.0.1:1/events");
    else eng::Services::UseJournal();
    EXPECT_FALSE(eng::Services::UsingCollector());
    eng::AnalyticsService::Instance().LogEvent("second's");
    EXPECT_EQ(eng::Files::ReadText(path), waiting);
  }
  EXPECT_EQ(eng::Services::Events().size(), 2u) << "the memory record keeps them";
  EXPECT_TRUE(Errors().empty());
  ::close(other);
}

TEST_F(ServicesTest, TheOptionThenTheEnvironmentSelectTheCollector) {
  struct Case {
    const char* option;
    const char* env;  // null: unset
    const char* collector;  // null: the journal
  };
  // The last row sets both sources, and the option wins. With neither set, events go to the
  // journal alone.
  const Case cases[] = {
      {"", nullptr, nullptr},
      {"http://a/events", nullptr, "http://a/events"},
      {"", "http://b/events", "http://b/events"},
      {"http://a/events", "http://b/events", "http://a/events"},
  };
  for (const auto& c : cases) {
    if (c.env) setenv("TESSORA_EVENTS_URL", c.env, 1);
    else unsetenv("TESSORA_EVENTS_URL");
    eng::Services::Configure(c.option);
    if (c.collector) {
      // A fatal check, because the next line dereferences the collector.
      ASSERT_TRUE(eng::Services::UsingCollector());
      EXPECT_EQ(eng::Services::Collector()->Url(), c.collector);
    } else {
      EXPECT_FALSE(eng::Services::UsingCollector());
    }
  }
  // The environment belongs to the whole process and would otherwise carry over into later tests.
  unsetenv("TESSORA_EVENTS_URL");
}

TEST_F(ServicesTest, CompletionsRunOnALaterFrame) {
  eng::Runtime rt;
  std::vector<std::string> order;
  rt.Step(1.0 / 60);
  eng::SocialSdk::Instance().Init([&] { order.push_back("social ready"); });
  eng::AnalyticsService::Instance().CheckAndFixDependencies(
      [&](eng::DependencyStatus s) { order.push_back("analytics " + eng::ToString(s)); });
  // A callback run inside the registering call would already show up here, before another frame
  // has passed.
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(eng::SocialSdk::Instance().IsInitialized());
  rt.Step(1.0 / 60);
  rt.Step(1.0 / 60);
  // The callbacks arrive in the order of the calls, even though they come from two different
  // services.
  EXPECT_EQ(order, (std::vector<std::string>{"social ready", "analytics Available"}));
  EXPECT_TRUE(eng::SocialSdk::Instance().IsInitialized());
  rt.Step(1.0 / 60);
  EXPECT_EQ(order.size(), 2u) << "each completion runs once";
}

// A local collector: records every body it receives and answers with `status`.
class CollectorTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    server.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mu);
      bodies.push_back(req.body);
      contentTypes.push_back(req.get_header_value("Content-Type"));
      res.status = status;
      if (replyBytes > 0) res.set_content(std::string(replyBytes, 'x'), "text/plain");
    });
    // A collector that has moved: whatever comes is sent on to /events.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      if (req.path != "/moved") return httplib::Server::HandlerResponse::Unhandled;
      std::lock_guard lock(mu);
      res.status = redirectStatus;
      res.set_header("Location", "/events");
      return httplib::Server::HandlerResponse::Handled;
    });
    server.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mu);
      ++gets;
      res.status = 200;
    });
    server.set_keep_alive_max_count(1);
    serving = std::make_unique<ServerThread>(server);
    ASSERT_TRUE(serving->Listening());
  }
  void TearDown() override {
    platform.Reset();  // the collector's requests end before the server goes
    serving.reset();
  }
  std::string Url() const { return serving->Url("/events"); }
  size_t Received() {
    std::lock_guard lock(mu);
    return bodies.size();
  }
  // Steps frames until the collector has no request in flight and either nothing to send
  // or a retry to wait for (or 10 s of real time pass).
  void StepUntilSent(eng::Runtime& rt) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const eng::EventCollector& c = *eng::Services::Collector();
    do {
      rt.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while ((c.InFlight() > 0 || (c.Pending() > 0 && !c.Down())) && std::chrono::steady_clock::now() < until);
  }

  httplib::Server server;
  std::unique_ptr<ServerThread> serving;
  std::mutex mu;
  std::vector<std::string> bodies;
  std::vector<std::string> contentTypes;
  int status = 200;
  int redirectStatus = 302;
  size_t replyBytes = 0;
  int gets = 0;
};

// The journal's records as (name, delivered).
std::vector<std::pair<std::string, bool>> JournalStates(const std::string& path) {
  std::vector<std::pair<std::string, bool>> out;
  // A record without a name comes out with an empty one, so it still takes its place in the
  // comparison.
  for (const auto& e : eng::EventJournal::Load(path).entries) out.emplace_back(e.record.value("name", ""), e.delivered);
  return out;
}

TEST_F(CollectorTest, OneFramesEventsGoOutAsOneArray) {
  eng::Services::UseCollector(Url());
  eng::Services::SetTableVersion("0123abcd0123abcd");
  eng::Runtime rt;
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  eng::AnalyticsService::Instance().LogEvent("level_1_s");
  eng::SocialSdk::Instance().LogAppEvent("Level Started", 1.0f, {{"Level Started", 1}});
  EXPECT_EQ(Received(), 0u) << "nothing is sent inside the call";
  StepUntilSent(rt);
  ASSERT_EQ(Received(), 1u);
  // The envelope: the journal's number, the folder's install id and the table version.
  const std::string install = eng::InstallId::Get();
  EXPECT_EQ(eng::Files::ReadText(dir / "install-id"), install + "\n");
  const std::string envelope = ",\"install\":\"" + install + "\",\"table\":\"0123abcd0123abcd\"}";
  EXPECT_EQ(bodies[0],
            "[{\"time\":\"2026-03-01 09:00:00\",\"service\":\"analytics\",\"name\":\"level_1_s\",\"seq\":1" + envelope +
                ",{\"time\":\"2026-03-01 09:00:00\",\"service\":\"social\",\"name\":\"Level Started\",\"value\":1.0,"
                "\"parameters\":{\"Level Started\":1},\"seq\":2" + envelope + "]");
  EXPECT_EQ(contentTypes[0], "application/json");
  EXPECT_EQ(JournalStates(dir / "events.jsonl"),
            (std::vector<std::pair<std::string, bool>>{{"level_1_s", true}, {"Level Started", true}}))
      << "the journal keeps them, delivered";
  EXPECT_EQ(eng::Services::Events().size(), 2u) << "the memory record keeps them all the same";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CollectorTest, LargeFramesAreSplitIntoBatches) {
  eng::Services::UseCollector(Url());
  eng::Runtime rt;
  for (int i = 0; i < 120; ++i) eng::AnalyticsService::Instance().LogEvent("e" + std::to_string(i));
  StepUntilSent(rt);
  // With at most 50 events in a batch, 120 events need three posts, for example 50, 50 and 20.
  ASSERT_EQ(Received(), 3u);
  size_t total = 0;
  for (auto& b : bodies) {
    auto arr = eng::Json::Parse(b);
    EXPECT_LE(arr.size(), 50u);
    total += arr.size();
  }
  EXPECT_EQ(total, 120u);
}

// An outage: one line when it begins, retries further and further apart, nothing lost,
// one line when it ends, and the batches go out in order.
TEST_F(CollectorTest, AFailingCollectorGetsTheEventsLaterInOrder) {
  status = 503;
  eng::Services::UseCollector(Url());
  eng::Runtime rt;
  eng::AnalyticsService::Instance().LogEvent("a");
  eng::AnalyticsService::Instance().LogEvent("b");
  // 20 s of game time: tries at 0, 1, 3, 7 and 15 s.
  for (int i = 0; i < 20 * 60; ++i) {
    rt.Step(1.0 / 60);
    if (eng::Services::Collector()->InFlight() > 0) StepUntilSent(rt);
  }
  EXPECT_EQ(Received(), 5u) << "retries wait twice as long each time";
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u) << "the outage is logged once";
  EXPECT_NE(errors[0].find("status 503"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].find("127.0.0.1"), std::string::npos) << "the address stays out of the log";
  EXPECT_EQ(JournalStates(dir / "events.jsonl"), (std::vector<std::pair<std::string, bool>>{{"a", false}, {"b", false}}));

  status = 200;
  eng::AnalyticsService::Instance().LogEvent("c");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (eng::Services::Collector()->Pending() > 0 && std::chrono::steady_clock::now() < until) {
    rt.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(Received(), 6u);
  const auto last = eng::Json::Parse(bodies.back());
  ASSERT_EQ(last.size(), 3u) << "the failed batch comes again, with what came since";
  EXPECT_EQ(last[0]["name"], "a");
  EXPECT_EQ(last[2]["name"], "c");
  EXPECT_EQ(last[0]["seq"], 1);
  EXPECT_EQ(last[2]["seq"], 3);
  EXPECT_FALSE(last[0].contains("pending")) << "the journal's own mark stays home";
  bool ended = false;
  for (auto& l : eng::Log::Take()) ended |= !l.error && l.text == "event collector: delivering events again";
  EXPECT_TRUE(ended);
  EXPECT_EQ(JournalStates(dir / "events.jsonl"),
            (std::vector<std::pair<std::string, bool>>{{"a", true}, {"b", true}, {"c", true}}));
}

// While it waits to retry, the collector asks for no frames: a still game stays still,
// and a timed wake-up brings the retry.
TEST_F(CollectorTest, ARetryWaitLeavesTheGameStill) {
  status = 503;
  eng::Services::UseCollector(Url());
  eng::Runtime rt;
  eng::AnalyticsService::Instance().LogEvent("a");
  StepUntilSent(rt);
  rt.Step(1.0 / 60);
  rt.Step(1.0 / 60);
  // The two frames took only about 0.03 s off the wait, so well over half a second must remain. A
  // collector that kept asking for frames would make this value much smaller.
  const double wait = rt.SecondsUntilNextFrame();
  EXPECT_GT(wait, 0.5);
  EXPECT_LE(wait, eng::EventCollector::FirstRetrySeconds);
}

TEST_F(CollectorTest, UnreachableCollectorIsLoggedOnceAndTheEventsWait) {
  // The address is read while the server is still running, so that it names a port that was really
  // in use.
  const std::string url = Url();
  serving->Stop();
  eng::Services::UseCollector(url);
  eng::Runtime rt;
  // 100 rounds of 30 frames are 50 s of game time, enough for several retries, yet a single error
  // line is expected.
  for (int level = 1; level <= 100; ++level) {
    eng::AnalyticsService::Instance().LogEvent("level_" + std::to_string(level) + "_s");
    for (int i = 0; i < 30; ++i) {
      rt.Step(1.0 / 60);
      if (eng::Services::Collector()->InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(eng::Services::Collector()->Pending(), 100u);
  EXPECT_EQ(eng::EventJournal::Read(dir / "events.jsonl").size(), 100u);
}

// Undelivered events of a run that ended go out at the next start, once; delivered ones
// do not go again.
TEST_F(CollectorTest, TheNextStartSendsWhatAnEarlierRunCouldNotDeliver) {
  eng::Services::UseCollector(Url());
  {
    eng::Runtime rt;
    eng::AnalyticsService::Instance().LogEvent("sent");
    StepUntilSent(rt);
  }
  status = 503;
  eng::AnalyticsService::Instance().LogEvent("kept");
  platform.Shutdown();
  const auto errors = Errors();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "event collector: 1 events not delivered at exit wait in the journal for the next start");
  ASSERT_EQ(Received(), 2u) << "one more try at exit";

  platform.Reset();  // the next start
  eng::Log::Quiet(true);
  eng::Files::SetPersistentDataPath(dir.Path());
  status = 200;
  eng::Runtime rt;
  eng::Services::UseCollector(Url());
  StepUntilSent(rt);
  ASSERT_EQ(Received(), 3u);
  const auto again = eng::Json::Parse(bodies.back());
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0]["name"], "kept");
  // The same record as before, under the same key: the server stores it once.
  EXPECT_EQ(again[0]["seq"], 2);
  EXPECT_EQ(again[0]["install"], eng::Json::Parse(bodies[0])[0]["install"]);
  EXPECT_EQ(JournalStates(dir / "events.jsonl"), (std::vector<std::pair<std::string, bool>>{{"sent", true}, {"kept", true}}));
}

// A collector that has moved answers with a redirect. Whatever is at the new address may
// not be a collector (a browser turns the post into a GET), so nothing counts as
// delivered: the batch stays pending and is sent again to the address given.
TEST_F(CollectorTest, ARedirectIsAFailureToRetry) {
  const std::string journal = dir / "events.jsonl";
  size_t sent = 0;
  for (int redirect : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(redirect);
    {
      std::lock_guard lock(mu);
      redirectStatus = redirect;
    }
    eng::Services::UseCollector(serving->Url("/moved"));
    eng::Runtime rt;
    eng::AnalyticsService::Instance().LogEvent("moved " + std::to_string(redirect));
    StepUntilSent(rt);
    EXPECT_TRUE(eng::Services::Collector()->Down());
    EXPECT_EQ(eng::Services::Collector()->Pending(), ++sent) << "this start's event and every earlier one wait";
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("status " + std::to_string(redirect) + ", a redirect"), std::string::npos) << errors[0];
    eng::Services::Reset();
  }
  EXPECT_EQ(Received(), 0u) << "nothing went on to the new address";
  EXPECT_EQ(gets, 0);
  for (const auto& [name, delivered] : JournalStates(journal)) EXPECT_FALSE(delivered) << name;
  EXPECT_EQ(JournalStates(journal).size(), 5u);
}

// The status is the verdict: a collector that writes back more than a web reply may
// carry has still taken the batch, once, and an error status with a body is an error.
TEST_F(CollectorTest, APostIsJudgedByItsStatusNotByItsReply) {
  {
    std::lock_guard lock(mu);
    replyBytes = 2 << 20;
  }
  eng::Services::UseCollector(Url());
  eng::Runtime rt;
  eng::AnalyticsService::Instance().LogEvent("a");
  StepUntilSent(rt);
  EXPECT_EQ(Received(), 1u);
  EXPECT_EQ(eng::Services::Collector()->Pending(), 0u);
  EXPECT_EQ(JournalStates(dir / "events.jsonl"), (std::vector<std::pair<std::string, bool>>{{"a", true}}));
  EXPECT_TRUE(Errors().empty());

  status = 500;
  eng::AnalyticsService::Instance().LogEvent("b");
  StepUntilSent(rt);
  EXPECT_TRUE(eng::Services::Collector()->Down());
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("status 500"), std::string::npos) << errors[0];
}

// A collector down long enough for the outbox to overflow: the oldest records wait in
// the journal, the exit line counts them with the rest, no delivery mark covers them,
// and they go once the collector is back and the others are through.
TEST_F(CollectorTest, RecordsTheOutboxHadNoRoomForWaitInTheJournalAndGoLater) {
  const std::string path = dir / "events.jsonl";
  status = 503;
  eng::Services::UseCollector(Url());
  eng::Runtime rt;
  // About 200 KiB: past the outbox's bound, within the journal's.
  const int n = 200;
  const std::string pad(1000, 'x');
  for (int i = 0; i < n; ++i) eng::AnalyticsService::Instance().LogEvent("e" + std::to_string(i) + pad);
  StepUntilSent(rt);
  eng::EventCollector& c = *eng::Services::Collector();
  ASSERT_TRUE(c.Down());
  ASSERT_LT(c.Pending(), size_t(n)) << "the outbox overflowed";
  eng::Services::Shutdown(10);
  const auto errors = Errors();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "event collector: " + std::to_string(n) + " events not delivered at exit wait in the journal for the next start");

  status = 200;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (c.Pending() > 0 && std::chrono::steady_clock::now() < until) {
    c.RetryNow();
    rt.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::vector<std::string> received;
  {
    std::lock_guard lock(mu);
    for (const auto& b : bodies)
      for (const auto& r : eng::Json::Parse(b)) received.push_back(r.value("name", ""));
  }
  // Every failed try carried the same first batch; what counts is what came through.
  std::sort(received.begin(), received.end());
  received.erase(std::unique(received.begin(), received.end()), received.end());
  EXPECT_EQ(received.size(), size_t(n));
  for (const auto& [name, delivered] : JournalStates(path)) EXPECT_TRUE(delivered) << name.substr(0, 8);
  EXPECT_EQ(JournalStates(path).size(), size_t(n));
}

// A delivery mark names the batch it acknowledges: a record between its first and last
// that was not in it stays waiting. Marks of the form {"delivered":N} cover all up to N.
TEST_F(ServicesTest, DeliveryMarksCoverTheirRangeOnly) {
  const std::string path = dir / "events.jsonl";
  std::string text;
  for (int seq = 1; seq <= 6; ++seq)
    text += "{\"name\":\"e" + std::to_string(seq) + "\",\"seq\":" + std::to_string(seq) + ",\"pending\":true}\n";
  eng::Files::WriteText(path, text + "{\"delivered\":2}\n");
  eng::EventJournal::MarkDelivered(path, 4, 5);
  EXPECT_EQ(JournalStates(path), (std::vector<std::pair<std::string, bool>>{
                                     {"e1", true}, {"e2", true}, {"e3", false}, {"e4", true}, {"e5", true}, {"e6", false}}));
}

TEST_F(CollectorTest, ShutdownDeliversWhatIsLeft) {
  eng::Services::UseCollector(Url());
  {
    eng::Runtime rt;
    eng::AnalyticsService::Instance().LogEvent("last");
  }
  // No frame was stepped, so the event is still queued and Shutdown alone has to send it.
  eng::Services::Shutdown(10);
  ASSERT_EQ(Received(), 1u);
  EXPECT_NE(bodies[0].find("\"last\""), std::string::npos);
}

}  // namespace
