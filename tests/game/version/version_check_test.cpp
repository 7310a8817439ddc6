#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ServerThread.h"
#include "engine/platform/WebClient.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UI.h"
#include "game/player/GameType.h"
#include "game/scenes/BootScene.h"
#include "game/version/VersionChecker.h"
#include "game/version/VersionUpdatePanel.h"

namespace {

const char* kMarket = "https://play.google.com/store/apps/details?id=com.holvek.tessora.aos";

// A configuration server on 127.0.0.1 whose reply each test sets. With `hold` on, the
// reply waits until the test releases it, so it can arrive at a frame of the test's choice.
class VersionCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Quiet(true);
    eng::Device::SetAppVersion("1.2.3");
    for (const char* path : {"/api/ExConfig/tessora", "/api/ExConfig/tessora2"})
      server.Get(path, [this](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mu);
        paths.push_back(req.path);
        cv.wait_for(lock, std::chrono::seconds(20), [this] { return !hold; });
        res.status = status;
        res.set_content(body, contentType);
      });
    server.set_keep_alive_max_count(1);
    serving = std::make_unique<ServerThread>(server);
    ASSERT_TRUE(serving->Listening());
    VersionChecker::ConfigBase(serving->Url(""));
  }

  void TearDown() override {
    platform.Reset();  // pending requests end before the server goes
    Release();
    serving.reset();
    VersionChecker::ConfigBase(VersionChecker::DefaultConfigBase());
  }

  void Reply(int s, std::string b, std::string type = "application/json") {
    std::lock_guard lock(mu);
    status = s;
    body = std::move(b);
    contentType = std::move(type);
  }
  void Release() {
    {
      std::lock_guard lock(mu);
      hold = false;
    }
    cv.notify_all();
  }
  size_t Queries() {
    std::lock_guard lock(mu);
    return paths.size();
  }

  // Frames until no request is pending; the bound only keeps a broken client from
  // hanging the run.
  void FramesUntilAnswered(eng::Runtime& rt) {
    rt.Step(1.0 / 60.0);
    for (int i = 0; i < 3000 && eng::WebClient::Instance().Pending() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      rt.Step(1.0 / 60.0);
    }
    rt.Step(1.0 / 60.0);
  }

  // A checker alone on its object; enabling it sends the query.
  VersionChecker* Check(eng::Runtime& rt) {
    auto* checker = rt.CreateObject("VersionChecker")->AddComponent<VersionChecker>();
    FramesUntilAnswered(rt);
    return checker;
  }

  struct Lines {
    std::vector<std::string> info, error;
  };
  static Lines TakeLines() {
    Lines out;
    for (auto& l : eng::Log::Take()) (l.error ? out.error : out.info).push_back(l.text);
    return out;
  }

  eng::Platform platform;  // a fresh one per test: first made, last gone
  httplib::Server server;
  std::unique_ptr<ServerThread> serving;
  std::mutex mu;
  std::condition_variable cv;
  bool hold = false;
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::string> paths;
};

}  // namespace

TEST_F(VersionCheck, AcceptedAndOutdatedReplies) {
  struct Case {
    const char* what;
    const char* reply;
    bool ok;
  } cases[] = {
      {"equal", R"({"UpdateIOS":"1.0.0","UpdateAOS":"1.2.3"})", true},
      {"older server", R"({"UpdateIOS":"1.0.0","UpdateAOS":"1.1.2"})", true},
      {"older server with a larger third part", R"({"UpdateIOS":"1.0.0","UpdateAOS":"1.1.9"})", false},
      {"newer server", R"({"UpdateIOS":"1.0.0","UpdateAOS":"1.3.0"})", false},
      {"newer again, then accepted again", R"({"UpdateIOS":"0.1.0","UpdateAOS":"1.2.0"})", true},
  };
  eng::Runtime rt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply(200, c.reply);
    VersionChecker* checker = Check(rt);
    EXPECT_EQ(VersionChecker::VersionOk, c.ok);
    EXPECT_EQ(VersionChecker::RemoteVersion, c.reply);
    const OsType expected = VersionChecker::JsonToData(c.reply);
    EXPECT_EQ(checker->OsType.UpdateAOS, expected.UpdateAOS);
    const Lines lines = TakeLines();
    EXPECT_TRUE(lines.error.empty());
    ASSERT_EQ(lines.info.size(), 2u);
    EXPECT_EQ(lines.info[0], "안드 서버 버젼 " + expected.UpdateAOS + ", ios서버 버젼 버젼 " + expected.UpdateIOS +
                                 " 어플 버젼 1.2.3");
    EXPECT_EQ(lines.info[1], c.ok ? "True" : "False");
  }
  EXPECT_EQ(Queries(), std::size(cases)) << "one query per check";
}

TEST_F(VersionCheck, UnusableRepliesLogOneErrorAndKeepTheVerdict) {
  struct Case {
    const char* what;
    int status;
    const char* reply;
    const char* type;
    bool remoteChanges;  // a reply that came with a good status is kept as text
    const char* record;  // UpdateAOS of the record read, if the JSON was readable
  } cases[] = {
      {"error status", 500, R"({"UpdateAOS":"9.9.9"})", "application/json", false, ""},
      {"not found", 404, "missing", "text/plain", false, ""},
      {"HTML page", 200, "<html><body>Service unavailable</body></html>", "text/html", true, ""},
      {"empty body", 200, "", "application/json", true, ""},
      {"empty object", 200, "{}", "application/json", true, ""},
      {"parts not integers", 200, R"({"UpdateIOS":"1.0.0","UpdateAOS":"x.y.z"})", "application/json", true, "x.y.z"},
      {"too few parts", 200, R"({"UpdateIOS":"1.0.0","UpdateAOS":"1.2"})", "application/json", true, "1.2"},
  };
  for (bool before : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (before ? ", verdict true before" : ", verdict false before"));
      eng::Runtime rt;
      VersionChecker::VersionOk = before;
      VersionChecker::RemoteVersion = "earlier";
      Reply(c.status, c.reply, c.type);
      VersionChecker* checker = Check(rt);
      EXPECT_EQ(VersionChecker::VersionOk, before);
      EXPECT_EQ(VersionChecker::RemoteVersion, c.remoteChanges ? c.reply : "earlier");
      EXPECT_EQ(checker->OsType.UpdateAOS, c.record);
      const Lines lines = TakeLines();
      ASSERT_EQ(lines.error.size(), 1u);
      if (c.status >= 400) EXPECT_EQ(lines.error[0], "version check: HTTP error " + std::to_string(c.status));
      else EXPECT_EQ(lines.error[0].rfind("version check: unusable reply: ", 0), 0u) << lines.error[0];
    }
  }
}

TEST_F(VersionCheck, ARefusedConnectionKeepsTheVerdict) {
  serving->Stop();  // nothing listens on the port now
  eng::Runtime rt;
  VersionChecker::VersionOk = false;
  Check(rt);
  EXPECT_FALSE(VersionChecker::VersionOk);
  const Lines lines = TakeLines();
  ASSERT_EQ(lines.error.size(), 1u);
  EXPECT_EQ(lines.error[0].rfind("version check: ", 0), 0u) << lines.error[0];
}

// A reply past the cap is refused before it is read: a reply of 70,000 members (under the
// general 1 MiB limit) once held the main thread for seconds.
TEST_F(VersionCheck, AReplyPastTheCapIsRefusedUnread) {
  std::string many = "{";
  for (int i = 0; i < 70000; ++i) many += "\"k" + std::to_string(i) + "\":0,";
  many += R"("UpdateIOS":"1.0.0","UpdateAOS":"9.0.0"})";
  ASSERT_LT(many.size(), size_t{1} << 20);
  std::string padded = R"({"UpdateIOS":"1.0.0","UpdateAOS":"9.0.0","pad":")";
  padded += std::string(VersionChecker::MaxReplyBytes, ' ') + "\"}";
  for (const std::string& body : {many, padded}) {
    eng::Runtime rt;
    Reply(200, body);
    Check(rt);
    EXPECT_TRUE(VersionChecker::VersionOk);
    EXPECT_EQ(VersionChecker::RemoteVersion, "");
    const Lines lines = TakeLines();
    ASSERT_EQ(lines.error.size(), 1u);
    EXPECT_EQ(lines.error[0], "version check: response too large");
  }
  // Just under the cap is read.
  std::string fits = R"({"UpdateIOS":"1.0.0","UpdateAOS":"9.0.0","pad":")";
  fits += std::string(VersionChecker::MaxReplyBytes - fits.size() - 2, ' ') + "\"}";
  ASSERT_EQ(fits.size(), VersionChecker::MaxReplyBytes);
  eng::Runtime rt;
  Reply(200, fits);
  Check(rt);
  EXPECT_FALSE(VersionChecker::VersionOk);
}

// Text from the server reaches the log escaped and cut: it can neither forge a line or a
// colour nor flood the log.
TEST_F(VersionCheck, ServerTextIsLoggedEscapedAndCut) {
  // JSON escapes: the reply carries a NUL, an escape sequence and a line break.
  const std::string hostile = std::string(R"(1.0.0\u0000\u001b[31m\n[error] fake)") + std::string(3000, 'x');
  struct Case {
    const char* what;
    std::string reply;
    bool info;  // the version line is written, else the error line
  } cases[] = {
      {"a hostile iOS version", R"({"UpdateAOS":"1.0.0","UpdateIOS":")" + hostile + "\"}", true},
      {"a hostile Android version", R"({"UpdateIOS":"1.0.0","UpdateAOS":")" + hostile + "\"}", false},
      {"a hostile text that is not JSON", "\x1b[31m" + std::string(5000, '!'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Runtime rt;
    Reply(200, c.reply);
    Check(rt);
    const Lines lines = TakeLines();
    std::vector<std::string> all = lines.info;
    all.insert(all.end(), lines.error.begin(), lines.error.end());
    ASSERT_FALSE(all.empty());
    for (const std::string& line : all) {
      EXPECT_LT(line.size(), 300u) << line;
      for (const char byte : line) {
        const auto ch = static_cast<unsigned char>(byte);
        EXPECT_FALSE(ch < 0x20 || ch == 0x7f) << line;
      }
    }
    if (c.info) {
      ASSERT_FALSE(lines.info.empty());
      EXPECT_EQ(lines.info[0].rfind("안드 서버 버젼 1.0.0, ios서버 버젼 버젼 \"1.0.0\\x00\\x1B[31m\\x0A[error] fake", 0), 0u)
          << lines.info[0];
    } else {
      ASSERT_EQ(lines.error.size(), 1u);
      EXPECT_EQ(lines.error[0].rfind("version check: unusable reply: ", 0), 0u) << lines.error[0];
    }
  }
}

TEST_F(VersionCheck, SkinTypeChoosesThePathAndEveryEnableChecksAgain) {
  eng::Runtime rt;
  Reply(200, R"({"UpdateIOS":"1.0.0","UpdateAOS":"1.0.0"})");
  rt.BeginBatch();
  auto* obj = rt.CreateObject("VersionChecker");
  auto* skin = obj->AddComponent<GameType>();
  skin->Gametype = GameSkinType::TypeB;  // enabled before the checker reads the skin
  obj->AddComponent<VersionChecker>();
  rt.EndBatch();
  FramesUntilAnswered(rt);
  obj->SetActive(false);
  GameType::GameSkinType = GameSkinType::TypeA;
  skin->enabled(false);
  obj->SetActive(true);
  FramesUntilAnswered(rt);
  std::lock_guard lock(mu);
  EXPECT_EQ(paths, (std::vector<std::string>{"/api/ExConfig/tessora2", "/api/ExConfig/tessora"}));
}

TEST_F(VersionCheck, NoBaseNoQuery) {
  VersionChecker::ConfigBase("");
  eng::Runtime rt;
  VersionChecker::VersionOk = false;
  Check(rt);
  EXPECT_EQ(Queries(), 0u);
  EXPECT_FALSE(VersionChecker::VersionOk);
  EXPECT_TRUE(TakeLines().error.empty());
}

// The boot scene as built for the game: the reply comes in while the boot fade runs,
// after the prompt has started and hidden itself, and the prompt shows; it outlives the
// boot scene and its buttons lead to the store and quit.
TEST_F(VersionCheck, ALateOutdatedReplyShowsThePromptOverTheBootFade) {
  Reply(200, R"({"UpdateIOS":"1.0.0","UpdateAOS":"2.0.0"})");
  {
    std::lock_guard lock(mu);
    hold = true;
  }
  eng::Runtime rt;
  rt.RegisterScene(0, "boot", [&] { BuildBootScene(rt); });
  rt.RegisterScene(1, "game", [&] { rt.CreateObject("GameStub"); });
  rt.LoadScene(0, false);
  eng::GameObject* prompt = rt.Find(boot_scene::Prompt);
  ASSERT_NE(prompt, nullptr);
  for (int i = 0; i < 60; ++i) rt.Step(1.0 / 60.0);
  EXPECT_FALSE(prompt->activeSelf()) << "started while the verdict was true: hidden";
  EXPECT_FALSE(VersionUpdatePanel::Showing());

  Release();
  for (int i = 0; i < 3000 && eng::WebClient::Instance().Pending() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    rt.Step(1.0 / 60.0);
  }
  rt.Step(1.0 / 60.0);
  EXPECT_FALSE(VersionChecker::VersionOk);
  EXPECT_TRUE(prompt->activeInHierarchy());
  EXPECT_EQ(prompt->GetComponent<eng::CanvasGroup>()->alpha(), 1.0f);
  EXPECT_TRUE(VersionUpdatePanel::Showing());

  for (int i = 0; i < 600; ++i) rt.Step(1.0 / 60.0);
  ASSERT_EQ(rt.LoadedScenes().size(), 1u);
  EXPECT_EQ(rt.LoadedScenes()[0]->name(), "game") << "the boot scene is gone";
  EXPECT_TRUE(prompt->activeInHierarchy()) << "the prompt outlives it";

  // The prompt lies over everything and its buttons work.
  for (const char* name : {boot_scene::UpdateButton, boot_scene::QuitButton}) {
    auto centre = eng::UI::ScreenCenterOf(*rt.Find(name));
    ASSERT_TRUE(centre.has_value());
    EXPECT_TRUE(eng::UI::PointerDown(*centre, rt));
    eng::UI::PointerUp(*centre, rt);
  }
  EXPECT_EQ(eng::Device::LastOpenedURL(), kMarket);
  EXPECT_TRUE(eng::Device::QuitRequested());
  EXPECT_TRUE(prompt->activeInHierarchy()) << "still there after the store";
}

// A reply that comes once the boot fade is over and the game is up does not pop the
// prompt over play: the verdict is kept, and the prompt waits for the next start.
TEST_F(VersionCheck, AReplyAfterTheBootFadeLeavesThePromptHidden) {
  Reply(200, R"({"UpdateIOS":"1.0.0","UpdateAOS":"2.0.0"})");
  {
    std::lock_guard lock(mu);
    hold = true;
  }
  eng::Runtime rt;
  rt.RegisterScene(0, "boot", [&] { BuildBootScene(rt); });
  rt.RegisterScene(1, "game", [&] { rt.CreateObject("GameStub"); });
  rt.LoadScene(0, false);
  eng::GameObject* prompt = rt.Find(boot_scene::Prompt);
  ASSERT_NE(prompt, nullptr);
  auto gameAlone = [&rt] { return rt.LoadedScenes().size() == 1 && rt.LoadedScenes()[0]->name() == "game"; };
  for (int i = 0; i < 600 && !gameAlone(); ++i) rt.Step(1.0 / 60.0);
  ASSERT_TRUE(gameAlone()) << "the boot fade is over";

  Release();
  for (int i = 0; i < 3000 && eng::WebClient::Instance().Pending() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    rt.Step(1.0 / 60.0);
  }
  for (int i = 0; i < 3; ++i) rt.Step(1.0 / 60.0);
  EXPECT_FALSE(VersionChecker::VersionOk) << "the verdict is in";
  EXPECT_FALSE(prompt->activeSelf());
  EXPECT_FALSE(VersionUpdatePanel::Showing());
}

TEST_F(VersionCheck, APromptThatStartsAfterAnOutdatedVerdictShowsAtOnce) {
  eng::Runtime rt;
  VersionChecker::VersionOk = false;
  auto* obj = rt.CreateObject("Prompt");
  obj->AddComponent<eng::CanvasGroup>()->alpha(0.3f);
  obj->AddComponent<VersionUpdatePanel>();
  rt.Step(1.0 / 60.0);
  EXPECT_TRUE(obj->activeSelf());
  EXPECT_EQ(obj->GetComponent<eng::CanvasGroup>()->alpha(), 1.0f);

  VersionChecker::VersionOk = true;
  auto* other = rt.CreateObject("Prompt 2");
  other->AddComponent<eng::CanvasGroup>();
  other->AddComponent<VersionUpdatePanel>();
  rt.Step(1.0 / 60.0);
  EXPECT_FALSE(other->activeSelf());
  EXPECT_EQ(other->GetComponent<eng::CanvasGroup>()->alpha(), 0.0f);
}
