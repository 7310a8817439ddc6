/*
 * Checks that an eng::Platform object owns the state behind the static services: a nested owner
 * starts fresh, the earlier one comes back when it goes, and Reset and Shutdown end things in a
 * set order. Snapshot and Dirty compare states before and after. The scripted classes write what
 * happens to them into a shared vector of strings, so an order is tested by comparing lists. That
 * vector is declared before the owner in each test, because destructors still write to it while
 * the owner ends.
 */
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Audio.h"
#include "engine/platform/AudioOutput.h"
#include "engine/platform/Device.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Resources.h"
#include "engine/platform/TempDir.h"
#include "engine/platform/WebClient.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Services.h"

namespace {

// A web client that answers nothing by itself and writes what happens to it into a
// shared list, so the order of a shut-down can be read back.
class ScriptedClient : public eng::WebClient {
 public:
  // Keeps a reference to the list, which must outlive the client: the destructor adds a last
  // entry.
  explicit ScriptedClient(std::vector<std::string>& log, bool onItsOwn = false) : log_(log), onItsOwn_(onItsOwn) {}
  ~ScriptedClient() override { log_.push_back("closed"); }
  // Completes with 200 whatever is waiting, so a request ends only when someone polls. A flush
  // that sends without polling would leave it pending for CancelAll to count.
  void Poll() override {
    for (auto& r : pending_) r->Complete(200, "");
    pending_.clear();
  }
  size_t Pending() const override { return pending_.size(); }
  void CancelAll() override {
    log_.push_back("cancel " + std::to_string(pending_.size()));
    for (auto& r : pending_) r->FailNetwork("cancelled");
    pending_.clear();
  }
  // Tells Shutdown whether to wait and cancel, or to leave the requests to finish later, as in a
  // browser.
  bool FinishesOnItsOwn() const override { return onItsOwn_; }

 protected:
  void Start(std::shared_ptr<eng::WebRequest> r) override {
    log_.push_back(std::string(r->GetMethod() == eng::WebRequest::Method::Post ? "POST " : "GET ") + r->Url());
    pending_.push_back(std::move(r));
  }

 private:
  std::vector<std::string>& log_;
  bool onItsOwn_;
  std::vector<std::shared_ptr<eng::WebRequest>> pending_;
};

// Services that write their end into a shared list.
struct EndingDevice : eng::DeviceServices {
  explicit EndingDevice(std::vector<std::string>& log) : log_(log) {}
  ~EndingDevice() override { log_.push_back("device"); }
  void Rumble() override {}
  std::string OpenURL(const std::string&) override { return {}; }
  std::vector<std::string>& log_;
};
struct EndingAudio : eng::AudioOutput {
  explicit EndingAudio(std::vector<std::string>& log) : log_(log) {}
  ~EndingAudio() override { log_.push_back("audio"); }
  std::string Open(int) override { return {}; }
  void Start(std::shared_ptr<const std::vector<float>>) override {}
  void Close() override {}
  std::vector<std::string>& log_;
};
// What a layer above keeps: at its end it reads the data folder, a service listed before it.
struct LayerState {
  // Null until a test sets it, since the owner makes this state by default construction; a state
  // without a list ends silently.
  std::vector<std::string>* log = nullptr;
  ~LayerState() {
    if (log) log->push_back("layer sees " + eng::Files::PersistentDataPath());
  }
};

// Sets every service away from its start state.
void Dirty(const std::string& dir) {
  eng::Log::Quiet(true);
  eng::Log::Error("an error");
  eng::Files::SetPersistentDataPath(dir);
  eng::Resources::SetRoot(dir);
  eng::Clock::SetFixedStart("2030-01-02 03:04:05");
  eng::Device::Vibrate();
  eng::Device::Quit();
  eng::Device::SetAppVersion("9.9.9");
  eng::AnalyticsService::Instance().LogEvent("level_1_s");
}

// The defaulted comparison goes member by member, so a service added to Dirty is covered only once
// its value has a member here and is filled in by Read.
struct Snapshot {
  std::string dataPath, resources, version;
  bool fixedClock, quit;
  int vibrations;
  size_t events;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Read() {
  return {eng::Files::PersistentDataPath(), eng::Resources::Root(), eng::Device::AppVersion(),
          eng::Clock::IsFixed(),           eng::Device::QuitRequested(), eng::Device::VibrationCount(),
          eng::Services::Events().size()};
}

TEST(Platform, AnOwnerStartsFreshAndTheOneBeforeComesBackWhenItGoes) {
  // Both folders are declared before the owners and so outlive them; the data path never points to
  // a deleted folder while an owner lives.
  TempDir outer, inner;
  eng::Platform first;
  const Snapshot fresh = Read();
  Dirty(outer.Path());
  const Snapshot dirtied = Read();
  // If Dirty had changed nothing, the comparisons below would hold without proving anything.
  ASSERT_NE(dirtied, fresh);
  {
    eng::Platform second;
    EXPECT_EQ(&eng::Platform::Current(), &second);
    EXPECT_EQ(Read(), fresh) << "nothing of the first owner shows through";
    Dirty(inner.Path());
  }
  EXPECT_EQ(&eng::Platform::Current(), &first);
  EXPECT_EQ(Read(), dirtied) << "the first owner's state is as it left it";
}

TEST(Platform, ResetBringsEveryServiceBackButKeepsTheRunningRuntime) {
  TempDir dir;
  eng::Platform owner;
  const Snapshot fresh = Read();
  eng::Runtime rt;
  // The draw for seed 7 is noted before the reset and asked for again after it; equal numbers show
  // that seeding works the same on the new generator.
  eng::Random::Seed(7);
  const int firstDraw = eng::Random::Range(0, 1 << 30);
  Dirty(dir.Path());
  owner.Reset();
  EXPECT_EQ(Read(), fresh);
  EXPECT_EQ(eng::Log::ErrorCount(), 0u);
  EXPECT_TRUE(eng::Runtime::Exists()) << "the runtime is not a service";
  EXPECT_EQ(&eng::Runtime::Get(), &rt);
  eng::Random::Seed(7);
  EXPECT_EQ(eng::Random::Range(0, 1 << 30), firstDraw) << "the generator is a fresh one, seedable as before";

  // A fixed clock still advances with the runtime's game time after a reset.
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  // 120 steps of 1/60 s make 2 s of game time, hence 09:00:02. The clock must have found the
  // runtime again, though Reset gave it new state.
  for (int i = 0; i < 120; ++i) rt.Step(1.0 / 60);
  EXPECT_EQ(eng::Clock::Format(eng::Clock::Now()), "2026-03-01 09:00:02");
}

// Each on a data folder of its own: only the run that holds a folder sends its events,
// and tests run side by side.
TEST(Platform, ShutdownFlushesTheServicesBeforeTheWebClientCloses) {
  TempDir dir;
  std::vector<std::string> log;
  eng::Platform owner;
  eng::Log::Quiet(true);
  eng::Files::SetPersistentDataPath(dir.Path());
  eng::WebClient::SetInstance(std::make_unique<ScriptedClient>(log));
  eng::Services::UseCollector("http://127.0.0.1:9/events");
  eng::AnalyticsService::Instance().LogEvent("level_1_s");
  EXPECT_TRUE(log.empty()) << "nothing is sent inside the call";

  owner.Shutdown();
  // "cancel 0" shows the order: the POST was started and polled to its end first, so nothing was
  // left when CancelAll came. "closed" is the client's destructor.
  EXPECT_EQ(log, (std::vector<std::string>{"POST http://127.0.0.1:9/events", "cancel 0", "closed"}));
  owner.Shutdown();
  EXPECT_EQ(log.size(), 3u) << "a second shut-down does nothing";
}

TEST(Platform, StatesEndInTheReverseOfTheOneListWhateverOrderTheyWereUsedIn) {
  TempDir dir;
  std::vector<std::string> log;
  eng::Platform owner;
  eng::WebClient::SetInstance(std::make_unique<ScriptedClient>(log));
  // The layer's state is made before audio, files and device are touched, yet it must end first.
  // Ending in reverse order of use would put it near the end of the list.
  owner.State<LayerState>().log = &log;
  eng::Audio::SetOutput(std::make_unique<EndingAudio>(log));
  eng::Files::SetPersistentDataPath(dir.Path());
  owner.SetInstance<eng::DeviceServices>(std::make_unique<EndingDevice>(log));

  owner.Reset();
  EXPECT_EQ(log, (std::vector<std::string>{"layer sees " + dir.Path(), "closed", "audio", "device"}))
      << "the layers above first, each while the services listed before it still hold their state";
}

TEST(PlatformDeathTest, ReachingAStateThatHasEndedIsAFaultNotARevival) {
  // Its destructor asks for a LayerState. In the test below that one was made later and has
  // already ended, so the request would have to make it anew.
  struct Late {
    ~Late() { eng::Platform::Current().State<LayerState>(); }
  };
  // The block runs in a child process, so the abort does not touch this one. The text is matched
  // against what the child writes to stderr.
  EXPECT_DEATH(
      {
        eng::Platform owner;
        owner.State<Late>();
        owner.State<LayerState>();  // made after Late, so it ends first
        owner.Reset();
      },
      "reached while the owner ends its states");
}

TEST(Platform, AWebClientThatFinishesOnItsOwnIsLeftToFinishAtShutdown) {
  std::vector<std::string> log;
  TempDir dir;
  {
    eng::Platform owner;
    eng::Log::Quiet(true);
    eng::Files::SetPersistentDataPath(dir.Path());
    eng::WebClient::SetInstance(std::make_unique<ScriptedClient>(log, /*onItsOwn=*/true));
    eng::Services::UseCollector("http://127.0.0.1:9/events");
    eng::AnalyticsService::Instance().LogEvent("level_1_s");
    owner.Shutdown();
    // A wait would call Poll and a cancel would add a "cancel" entry; the list holds just the
    // POST, and the client is not closed yet.
    EXPECT_EQ(log, (std::vector<std::string>{"POST http://127.0.0.1:9/events"}))
        << "sent, neither waited for nor cancelled: the browser's loop finishes it";
    EXPECT_EQ(eng::Log::ErrorCount(), 0u) << "nothing is dropped";
  }
  EXPECT_EQ(log.back(), "closed") << "the client ends with its owner";
}

TEST(Platform, PollingMakesNoWebClientOfItsOwn) {
  eng::Platform owner;
  eng::Runtime rt;
  for (int i = 0; i < 3; ++i) rt.Step(1.0 / 60);
  owner.Poll();
  // InstanceIfMade looks without creating, so the check itself does not bring about what it tests
  // for.
  EXPECT_EQ(owner.InstanceIfMade<eng::WebClient>(), nullptr);
}

}  // namespace
