#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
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
#include "engine/services/Services.h"
#include "engine/services/SocialSdk.h"

namespace {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Quiet(true);
    eng::Files::SetPersistentDataPath(dir.Path());
    eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& l : eng::Log::Take())
      if (l.error) out.push_back(l.text);
    return out;
  }
  eng::Platform platform;  // a fresh one per test: first made, last gone
  TempDir dir;
};

TEST_F(ServicesTest, JournalSkipsATornLastLineAndStartsAfterIt) {
  const std::string path = dir / "events.jsonl";
  eng::EventJournal::Append(path, {{"name", "a"}});
  // A crash in the middle of a line.
  eng::Files::WriteText(path, eng::Files::ReadText(path) + "{\"name\":\"b");
  ASSERT_EQ(eng::EventJournal::Read(path).size(), 1u);
  eng::EventJournal::Append(path, {{"name", "c"}});
  auto records = eng::EventJournal::Read(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["name"], "a");
  EXPECT_EQ(records[1]["name"], "c");
  EXPECT_TRUE(eng::EventJournal::Read(dir / "missing.jsonl").empty());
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

TEST_F(ServicesTest, TheOptionThenTheEnvironmentSelectTheCollector) {
  struct Case {
    const char* option;
    const char* env;  // null: unset
    const char* collector;  // null: the journal
  };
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
      ASSERT_TRUE(eng::Services::UsingCollector());
      EXPECT_EQ(eng::Services::Collector()->Url(), c.collector);
    } else {
      EXPECT_FALSE(eng::Services::UsingCollector());
    }
  }
  unsetenv("TESSORA_EVENTS_URL");
}

TEST_F(ServicesTest, CompletionsRunOnALaterFrame) {
  eng::Runtime rt;
  std::vector<std::string> order;
  rt.Step(1.0 / 60);
  eng::SocialSdk::Instance().Init([&] { order.push_back("social ready"); });
  eng::AnalyticsService::Instance().CheckAndFixDependencies(
      [&](eng::DependencyStatus s) { order.push_back("analytics " + eng::ToString(s)); });
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(eng::SocialSdk::Instance().IsInitialized());
  rt.Step(1.0 / 60);
  rt.Step(1.0 / 60);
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
  // Steps frames until the collector has no request in flight (or 10 s of real time pass).
  void StepUntilSent(eng::Runtime& rt) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      rt.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while ((eng::Services::Collector()->InFlight() > 0 || eng::Services::Collector()->Pending() > 0) &&
             std::chrono::steady_clock::now() < until);
  }

  httplib::Server server;
  std::unique_ptr<ServerThread> serving;
  std::mutex mu;
  std::vector<std::string> bodies;
  std::vector<std::string> contentTypes;
  int status = 200;
};

TEST_F(CollectorTest, OneFramesEventsGoOutAsOneArray) {
  eng::Services::UseCollector(Url());
  eng::Runtime rt;
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  eng::AnalyticsService::Instance().LogEvent("level_1_s");
  eng::SocialSdk::Instance().LogAppEvent("Level Started", 1.0f, {{"Level Started", 1}});
  EXPECT_EQ(Received(), 0u) << "nothing is sent inside the call";
  StepUntilSent(rt);
  ASSERT_EQ(Received(), 1u);
  EXPECT_EQ(bodies[0],
            "[{\"time\":\"2026-03-01 09:00:00\",\"service\":\"analytics\",\"name\":\"level_1_s\"},"
            "{\"time\":\"2026-03-01 09:00:00\",\"service\":\"social\",\"name\":\"Level Started\",\"value\":1.0,"
            "\"parameters\":{\"Level Started\":1}}]");
  EXPECT_EQ(contentTypes[0], "application/json");
  EXPECT_FALSE(eng::Files::Exists(dir / "events.jsonl")) << "the collector replaces the journal";
  EXPECT_EQ(eng::Services::Events().size(), 2u) << "the memory record keeps them all the same";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CollectorTest, LargeFramesAreSplitIntoBatches) {
  eng::Services::UseCollector(Url());
  eng::Runtime rt;
  for (int i = 0; i < 120; ++i) eng::AnalyticsService::Instance().LogEvent("e" + std::to_string(i));
  StepUntilSent(rt);
  ASSERT_EQ(Received(), 3u);
  size_t total = 0;
  for (auto& b : bodies) {
    auto arr = eng::Json::Parse(b);
    EXPECT_LE(arr.size(), 50u);
    total += arr.size();
  }
  EXPECT_EQ(total, 120u);
}

TEST_F(CollectorTest, FailedBatchIsLoggedAndDropped) {
  status = 503;
  eng::Services::UseCollector(Url());
  eng::Runtime rt;
  eng::AnalyticsService::Instance().LogEvent("a");
  eng::AnalyticsService::Instance().LogEvent("b");
  StepUntilSent(rt);
  for (int i = 0; i < 30; ++i) rt.Step(1.0 / 60);
  EXPECT_EQ(Received(), 1u) << "no retry";
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("2 events dropped"), std::string::npos);
  EXPECT_NE(errors[0].find("503"), std::string::npos);
  EXPECT_EQ(errors[0].find("127.0.0.1"), std::string::npos) << "the address stays out of the log";

  status = 200;
  eng::AnalyticsService::Instance().LogEvent("c");
  StepUntilSent(rt);
  ASSERT_EQ(Received(), 2u);
  EXPECT_EQ(eng::Json::Parse(bodies[1]).size(), 1u) << "nothing of the failed batch was kept";
}

TEST_F(CollectorTest, UnreachableCollectorIsLoggedAndTheGameGoesOn) {
  const std::string url = Url();
  serving->Stop();
  eng::Services::UseCollector(url);
  eng::Runtime rt;
  eng::AnalyticsService::Instance().LogEvent("a");
  StepUntilSent(rt);
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(eng::Services::Collector()->InFlight(), 0u);
}

TEST_F(CollectorTest, ShutdownDeliversWhatIsLeft) {
  eng::Services::UseCollector(Url());
  {
    eng::Runtime rt;
    eng::AnalyticsService::Instance().LogEvent("last");
  }
  eng::Services::Shutdown(10);
  ASSERT_EQ(Received(), 1u);
  EXPECT_NE(bodies[0].find("\"last\""), std::string::npos);
}

}  // namespace
