/*
 * Runs small settings components in a runtime and checks what they leave behind: a static value, a
 * drawn label, a log line or a journal record. Timing decides the results. A component added
 * outside a batch is enabled at once, before the next line can set its fields; inside a batch that
 * waits for EndBatch. Work a component does on its first frames shows only after Step.
 */
#include "engine/services/AttributionSdk.h"
#include "engine/services/EventJournal.h"
#include "engine/services/SocialSdk.h"
#include "engine/time/Time.h"
#include "engine/ui/GUI.h"
#include "game/player/AnalyticsSetting.h"
#include "game/player/AttributionSetting.h"
#include "game/player/FPSDisplay.h"
#include "game/player/ForTest.h"
#include "game/player/GameType.h"
#include "game/player/PlayerDump.h"
#include "game/player/Singleton.h"
#include "game/player/SocialSdkSetting.h"
#include "PlayerFixture.h"

namespace {

using Settings = PlayerFixture;

TEST_F(Settings, TheSwitchEnabledLastWins) {
  eng::Runtime rt;
  auto* a = rt.CreateObject("A");
  auto* typeB = a->AddComponent<GameType>();
  typeB->Gametype = GameSkinType::TypeB;
  EXPECT_EQ(GameType::GameSkinType, GameSkinType::TypeA) << "enabled with the default before the scene sets it";

  // B and C are enabled in the order they were created, with their fields already set, so C's
  // TypeA is written last.
  rt.BeginBatch();
  auto* b = rt.CreateObject("B");
  b->AddComponent<GameType>()->Gametype = GameSkinType::TypeB;
  b->AddComponent<ForTest>()->isTest = true;
  auto* c = rt.CreateObject("C");
  c->AddComponent<GameType>()->Gametype = GameSkinType::TypeA;
  rt.EndBatch();
  EXPECT_EQ(GameType::GameSkinType, GameSkinType::TypeA);
  EXPECT_TRUE(ForTest::IsTest());

  // Setting the field earlier did not change the static value; only being enabled again copies
  // TypeB into it.
  typeB->enabled(false);
  typeB->enabled(true);
  EXPECT_EQ(GameType::GameSkinType, GameSkinType::TypeB);
}

TEST_F(Settings, FpsDisplaySmoothsRealFrameTimeAndDrawsAlongTheTop) {
  eng::Runtime rt;
  auto* fps = rt.CreateObject("FPS")->AddComponent<FPSDisplay>();
  EXPECT_EQ(eng::Time::targetFrameRate(), 100);
  EXPECT_EQ(fps->Text(), "0.0 ms (0 fps)");

  eng::Time::timeScale(0.5f);  // real frame time, not scaled
  rt.Step(0.02);
  // Each frame moves the average a tenth of the way to the frame time: 0 + (0.02 - 0) * 0.1 =
  // 0.002. Scaled time would give 0.001. After 400 more frames the gap is 0.02 * 0.9^401, far
  // below the tolerance.
  EXPECT_FLOAT_EQ(fps->deltaTime, 0.002f);
  for (int i = 0; i < 400; ++i) rt.Step(0.02);
  EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-5f);
  EXPECT_EQ(fps->Text(), "20.0 ms (50 fps)");

  rt.SetScreen(720, 1280);
  eng::GUI::TakeLabels(rt);  // the frames above drew too
  rt.RenderNow();
  const auto& labels = eng::GUI::Labels(rt);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "20.0 ms (50 fps)");
  EXPECT_EQ(labels[0].rect, eng::Rect(0, 1280 - 25, 720, 25));
  EXPECT_EQ(labels[0].style.fontSize, 25);
  EXPECT_EQ(labels[0].style.textColor, eng::Color(0, 0, 0.5f, 1));
  EXPECT_EQ(labels[0].style.alignment, eng::TextAnchor::UpperLeft);
}

// Exposes the registered instance without going through Instance(), which finds or creates one
// when none is registered.
class Solo : public Singleton<Solo> {
 public:
  static eng::Ref<Solo> Registered() { return m_instance; }
};

TEST_F(Settings, SingletonKeepsOneInstance) {
  eng::Runtime rt;
  Solo* first = Solo::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "(anonymous namespace)::Solo");
  EXPECT_EQ(Solo::Instance(), first);

  auto* other = rt.CreateObject("Other");
  other->AddComponent<Solo>();
  // The duplicate's object is looked up only after a frame, once its destruction has taken effect.
  rt.Step(1.0 / 60);
  EXPECT_EQ(rt.Find("Other"), nullptr) << "a second T destroys its own object";
  EXPECT_EQ(Solo::Instance(), first);
}

TEST_F(Settings, SingletonFindsAnActiveOneAndSurvivesLoadsWhenAsked) {
  eng::Runtime rt;
  rt.RegisterScene(1, "game", [&rt] {
    auto* parent = rt.CreateObject("Parent");
    auto* obj = rt.CreateObject("Kept", &parent->transform());
    obj->AddComponent<Solo>()->DontDestroy(true);
  });
  rt.LoadScene(1);
  // Asked before Instance(), which could find the object by itself and hide a wake that registered
  // nothing.
  ASSERT_NE(Solo::Registered().get(), nullptr);
  EXPECT_EQ(Solo::Instance()->gameObject().name(), "Kept");
  // Detached from Parent, so unloading the scene that made Parent does not take this object along.
  EXPECT_EQ(Solo::Instance()->transform().parent(), nullptr);
  rt.UnloadScene(1);
  rt.Step(1.0 / 60);
  ASSERT_NE(Solo::Registered().get(), nullptr);
  EXPECT_EQ(Solo::Instance()->gameObject().name(), "Kept");
}

// Instance() registers the component while the batch still holds back its wake. On waking it finds
// an instance already registered, takes itself for a duplicate and destroys its object. Code that
// runs inside a batch must therefore not ask for Instance().
TEST_F(Settings, SingletonRegisteredBeforeItWokeDestroysItself) {
  eng::Runtime rt;
  rt.BeginBatch();
  auto* obj = rt.CreateObject("Early");
  Solo* early = obj->AddComponent<Solo>();
  EXPECT_EQ(Solo::Instance(), early);  // found before it woke
  rt.EndBatch();
  rt.Step(1.0 / 60);
  EXPECT_EQ(rt.Find("Early"), nullptr);
}

// Lists the social SDK's calls in journal order. Social events share the journal but carry a name
// instead of a call, so they are left out.
std::vector<std::string> SocialCalls(const std::string& path) {
  std::vector<std::string> out;
  for (auto& r : eng::EventJournal::Read(path))
    if (r["service"] == "social" && r.contains("call")) out.push_back(r["call"]);
  return out;
}

TEST_F(Settings, SocialSdkStartsOnWakeAndOnResume) {
  eng::Runtime rt;
  rt.CreateObject("Social")->AddComponent<SocialSdkSetting>();
  EXPECT_FALSE(eng::SocialSdk::Instance().IsInitialized());
  rt.Step(1.0 / 60);
  rt.Step(1.0 / 60);
  EXPECT_TRUE(eng::SocialSdk::Instance().IsInitialized());
  // Two frames have run, so a start repeated on each frame would show here as a second call.
  EXPECT_EQ(SocialCalls(dir / "events.jsonl"), std::vector<std::string>{"ActivateApp"});
  rt.PauseApp(true);
  EXPECT_EQ(SocialCalls(dir / "events.jsonl").size(), 1u) << "a pause does nothing";
  rt.PauseApp(false);
  EXPECT_EQ(SocialCalls(dir / "events.jsonl").size(), 2u) << "a resume activates the initialised SDK at once";
  EXPECT_TRUE(PlayerFixture::ErrorLines().empty());
}

TEST_F(Settings, AnalyticsLogsTheOutcomeOfItsCheckOnALaterFrame) {
  struct Case {
    const char* collector;  // empty: the journal
    bool error;
    const char* line;
  };
  const Case cases[] = {
      {"", false, "Tessora Analytics 초기화 완료"},
      {"ftp://example.invalid/events", true, "Could not resolve all Tessora Analytics dependencies: UnavailableInvalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    eng::Services::Reset();
    if (*c.collector) eng::Services::UseCollector(c.collector);
    eng::Runtime rt;
    // Empties the log, so the lines taken below come from this case alone.
    eng::Log::Take();
    rt.CreateObject("Analytics")->AddComponent<AnalyticsSetting>();
    rt.Step(1.0 / 60);  // starts; the check is under way
    EXPECT_TRUE(eng::Log::Take().empty());
    rt.Step(1.0 / 60);
    rt.Step(1.0 / 60);
    auto lines = eng::Log::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].error, c.error);
    EXPECT_EQ(lines[0].text, c.line);
  }
}

TEST_F(Settings, AttributionStartsWithTheSceneToken) {
  eng::Runtime rt;
  // The token is set after the component is added, so a start made while adding it would miss the
  // token; the SDK has to wait for the first frame.
  rt.CreateObject("Attribution")->AddComponent<AttributionSetting>()->AppToken = "tok123";
  EXPECT_FALSE(eng::AttributionSdk::Started());
  rt.Step(1.0 / 60);
  ASSERT_TRUE(eng::AttributionSdk::Started());
  const auto& cfg = *eng::AttributionSdk::Config();
  EXPECT_EQ(cfg.appToken, "tok123");
  EXPECT_EQ(cfg.environment, eng::AttributionEnvironment::Production);
  EXPECT_TRUE(cfg.allowSuppressLogLevel);
  EXPECT_EQ(cfg.logLevel, eng::AttributionLogLevel::Info);
  EXPECT_TRUE(cfg.sendInBackground);
  auto* sdkObject = rt.Find("AttributionSdk");
  ASSERT_NE(sdkObject, nullptr);
  EXPECT_NE(sdkObject->GetComponent<eng::AttributionSdk>(), nullptr);
  auto records = eng::EventJournal::Read(dir / "events.jsonl");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["config"]["appToken"], "tok123");
  EXPECT_TRUE(PlayerDump::Events().empty()) << "a start is not an event";
}

}  // namespace
