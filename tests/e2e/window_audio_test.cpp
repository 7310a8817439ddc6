#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/runner/Host.h"
#include "app/runner/WindowLoop.h"
#include "e2e/support/RunTessora.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace {

// Counts the frames the runtime has stepped when the device is asked to open.
struct OpeningOutput : eng::AudioOutput {
  eng::Runtime** rt;
  std::vector<uint64_t>* openedAtFrame;
  OpeningOutput(eng::Runtime** r, std::vector<uint64_t>* at) : rt(r), openedAtFrame(at) {}
  std::string Open(int) override {
    openedAtFrame->push_back(*rt ? (*rt)->clock().frameCount : 0);
    return {};
  }
  void Start(std::shared_ptr<const std::vector<float>>) override {}
  void Close() override {}
};

}  // namespace

// The window's start opens no sound device: the first frame is drawn first, and the
// device opens right after it, once.
TEST(WindowAudio, TheDeviceOpensAfterTheFirstFrame) {
  eng::Platform platform;
  eng::Log::Quiet(true);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  eng::Runtime* rt = nullptr;
  std::vector<uint64_t> openedAt;
  eng::Audio::SetOutput(std::make_unique<OpeningOutput>(&rt, &openedAt));
  const std::string dir = FreshDir("window-audio");
  runner::Options o;
  o.resources = std::string(TESSORA_SOURCE_DIR) + "/resources";
  o.dataDir = dir;
  runner::ApplyPlatformSettings(o);
  runner::WindowStart start;
  start.screenWidth = 360;
  start.screenHeight = 640;
  {
    runner::WindowGame game = runner::StartWindowGame(o, start);
    rt = game.rt.get();
    EXPECT_TRUE(openedAt.empty()) << "opened before the first frame";
    o.quitAfter = 0.2;
    runner::RunWindowLoop(*game.rt, *game.win, o);
    EXPECT_EQ(openedAt, std::vector<uint64_t>{1});
    eng::Audio::SetOutput(nullptr);
    rt = nullptr;
  }
  eng::Audio::Reset();
  SDL_Quit();
  eng::Log::Quiet(false);
}
