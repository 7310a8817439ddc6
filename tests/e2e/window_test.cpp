#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <future>
#include <thread>
#include <memory>

#include "e2e/support/RunTessora.h"
#include "e2e/support/Xvfb.h"

namespace {

// A save on level 3 (past the tutorial) written on this clock's day.
std::string Save(int level) {
  return "{\"CurrentLevel\":" + std::to_string(level) +
         ",\"FirstDay\":\"2026-05-01 09:00:00\",\"LatestDay\":\"2026-05-01 09:00:00\","
         "\"LatestDataSendDay\":\"2026-05-01 09:00:00\",\"ContinuousDay\":1,\"AmountPlayDay\":1,"
         "\"AmountPlayTime\":0.0,\"ContinuousTime\":0.0,\"VIBRATE\":true,\"CurrentLevelStartDataSend\":true}";
}
const char* kClock = "2026-05-01 10:00:00";
// The level's start (the cover's fade) is over after 5 s of play; counting starts later.
constexpr double kSettled = 8;

// A decoded PNG as opaque ARGB pixels.
struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  explicit Image(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return;
    w = s->w, h = s->h;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
      px.insert(px.end(), row, row + w);
    }
    SDL_FreeSurface(s);
  }
};

struct Difference {
  double share = 0;  // of pixels with a channel off by more than `levels`
  int largest = 0;   // channel difference anywhere
};

Difference Compare(const Image& a, const Image& b, int levels) {
  Difference d;
  size_t over = 0;
  for (size_t i = 0; i < a.px.size() && i < b.px.size(); ++i) {
    int worst = 0;
    for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a.px[i] >> shift) & 255) - int((b.px[i] >> shift) & 255)));
    d.largest = std::max(d.largest, worst);
    over += worst > levels;
  }
  d.share = a.px.empty() ? 1 : double(over) / double(a.px.size());
  return d;
}

class Window : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { x_ = new Xvfb(); }
  static void TearDownTestSuite() {
    delete x_;
    x_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(x_->running()) << x_->error(); }

  // The game in a window on our display, on a fresh data folder at `level`.
  RunResult RunWindow(const std::string& name, int level, std::vector<std::string> extra,
                      std::vector<std::string> env = {}) {
    const std::string dir = FreshDir(name);
    WriteFile(dir + "/privateData", Save(level));
    std::vector<std::string> args{"--data-dir", dir, "--resources", std::string(TESSORA_SOURCE_DIR) + "/resources",
                                  "--clock", kClock, "--seed", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    // X11, the GL driver it loads and D-Bus keep memory to the process's end and unload
    // before the leak checker looks, so a window run is checked for everything but leaks.
    env.insert(env.begin(), {"DISPLAY=" + x_->display(), "SDL_VIDEODRIVER=x11", "LIBGL_ALWAYS_SOFTWARE=1",
                             "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    return RunTessora(args, 120, env);
  }
  // The same level headless, its screenshot after `seconds`.
  std::string HeadlessShot(const std::string& name, int level, const std::string& screen, double seconds) {
    const std::string dir = FreshDir(name);
    std::filesystem::create_directories(dir + "/data");
    WriteFile(dir + "/data/privateData", Save(level));
    const std::string shot = dir + "/headless.png";
    const RunResult r = RunScript(dir, "wait " + std::to_string(seconds) + "\nscreenshot " + shot + "\n",
                                  {"--screen", screen, "--clock", kClock, "--seed", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    return shot;
  }
  static nlohmann::json Stats(const RunResult& r) {
    for (auto& d : r.dumps)
      if (d.is_object() && d.contains("drawn")) return d;
    return {};
  }

  static Xvfb* x_;
};
Xvfb* Window::x_ = nullptr;

// A still board in the window: once the level's start is over, not one frame is drawn
// or even stepped, through the accelerated renderer on Mesa's software GL.
TEST_F(Window, AStillBoardDrawsAndStepsNoFrame) {
  const RunResult r = RunWindow("window-still", 3,
                                {"--screen", "360x640", "--quit-after", std::to_string(kSettled + 3), "--frame-stats",
                                 std::to_string(kSettled)});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = Stats(r);
  ASSERT_FALSE(s.empty()) << r.out;
  EXPECT_EQ(s["renderer"], "opengl");
  EXPECT_EQ(s["accelerated"], true);
  EXPECT_EQ(s["drawn"], 0) << s.dump();
  EXPECT_EQ(s["stepped"], 0) << s.dump();
}

// The tutorial's hand never stops: every frame stepped is drawn, and with presents that
// do not wait for a vertical blank (Xvfb) frames still come no faster than 60 a second.
TEST_F(Window, TheTutorialHandIsDrawnEveryFrameAtTheDisplaysRate) {
  const RunResult r = RunWindow("window-hand", 1, {"--screen", "180x320", "--quit-after", "4", "--frame-stats", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = Stats(r);
  ASSERT_FALSE(s.empty()) << r.out;
  const int stepped = s["stepped"], drawn = s["drawn"];
  const double seconds = s["seconds"];
  EXPECT_GT(stepped, 0);
  EXPECT_EQ(drawn, stepped);
  EXPECT_LE(stepped, int(seconds * 60 * 1.05) + 2) << "frames outran the display";
}

// The accelerated renderer's frame against the software one, and the window's
// screenshot against the headless one. GL filters and blends the rounded shapes and
// text a few levels differently (Mesa's llvmpipe: 5 at most); allowed: at most 0.1 % of
// pixels off by more than 8 levels in a channel, none by more than 32. The software
// renderer in the window matches the headless frame exactly.
TEST_F(Window, TheAcceleratedFrameMatchesTheSoftwareAndHeadlessFrames) {
  const std::string dir = FreshDir("window-shots");
  const std::string quit = std::to_string(kSettled);
  // The two windows run side by side; each plays in real time.
  auto glRun = std::async(std::launch::async, [&] {
    return RunWindow("window-gl", 3, {"--screen", "360x640", "--quit-after", quit, "--frame-stats", "0",
                                      "--exit-screenshot", dir + "/gl.png"});
  });
  const RunResult sw = RunWindow("window-sw", 3,
                                 {"--screen", "360x640", "--quit-after", quit, "--exit-screenshot", dir + "/sw.png"},
                                 {"SDL_RENDER_DRIVER=software"});
  const RunResult gl = glRun.get();
  ASSERT_EQ(gl.status, 0) << gl.err;
  ASSERT_EQ(sw.status, 0) << sw.err;
  EXPECT_EQ(Stats(gl)["accelerated"], true);
  const Image head(HeadlessShot("window-head", 3, "360x640", kSettled));
  const Image glShot(dir + "/gl.png"), swShot(dir + "/sw.png");
  ASSERT_EQ(head.w, 360);
  ASSERT_EQ(head.h, 640);
  ASSERT_EQ(glShot.w, head.w);
  ASSERT_EQ(glShot.h, head.h);
  ASSERT_EQ(swShot.w, head.w);
  ASSERT_EQ(swShot.h, head.h);
  const Difference g = Compare(glShot, head, 8);
  EXPECT_LE(g.share, 0.001) << "largest difference " << g.largest;
  EXPECT_LE(g.largest, 32);
  const Difference s = Compare(swShot, head, 0);
  EXPECT_EQ(s.share, 0) << "largest difference " << s.largest;
}

// --scale 2: a window of 180 × 320 units gets a drawable of 360 × 640 pixels and the game
// draws every one of them: the same picture as a 360 × 640 screen, not a magnified one.
TEST_F(Window, ScaleTwoDrawsAtTheDrawablesFullResolution) {
  const std::string dir = FreshDir("window-scale");
  const RunResult r = RunWindow("window-scale-run", 3,
                                {"--screen", "180x320", "--scale", "2", "--quit-after", std::to_string(kSettled),
                                 "--frame-stats", "0", "--exit-screenshot", dir + "/scaled.png"},
                                {"SDL_RENDER_DRIVER=software"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = Stats(r);
  EXPECT_EQ(s["drawable"], nlohmann::json::array({360, 640})) << s.dump();
  const Image scaled(dir + "/scaled.png");
  const Image sharp(HeadlessShot("window-scale-head", 3, "360x640", kSettled));
  const Image small(HeadlessShot("window-scale-small", 3, "180x320", kSettled));
  ASSERT_EQ(scaled.w, 360);
  ASSERT_EQ(scaled.h, 640);
  EXPECT_EQ(Compare(scaled, sharp, 0).share, 0) << "not drawn at the drawable's resolution";
  // The 1× frame magnified is what a window without high density would show: visibly not it.
  Image magnified = sharp;
  for (int y = 0; y < 640; ++y)
    for (int x = 0; x < 360; ++x) magnified.px[size_t(y) * 360 + size_t(x)] = small.px[size_t(y / 2) * 180 + size_t(x / 2)];
  EXPECT_GT(Compare(magnified, sharp, 24).share, 0.005);
}

// A drag with the real pointer wakes the sleeping window, lands the card on the tile
// under it (window units to screen pixels, origin bottom left) and is drawn: the
// window's last frame is the headless run's after the same drag.
TEST_F(Window, APointerDragWakesTheWindowAndLandsWhereTheHeadlessDragDoes) {
  const std::string dir = FreshDir("window-drag");
  auto game = std::async(std::launch::async, [&] {
    return RunWindow("window-drag-run", 3,
                     {"--screen", "360x640", "--quit-after", std::to_string(kSettled + 4), "--frame-stats",
                      std::to_string(kSettled), "--exit-screenshot", dir + "/dragged.png"},
                     {"SDL_RENDER_DRIVER=software"});
  });
  // At 360 x 640, hand card 1 (the 3) is at (210, 500) and tile (0, 0) at (155, 255);
  // the held card rides 95 px above the pointer. The wait for the level's start counts
  // from the window's appearance, when the game's clock starts, not from the launch, which
  // a busy machine slows. The pointer first leaves the window, so that entering it gives
  // the window the pointer.
  const std::string xdotool = "DISPLAY=" + x_->display() + " xdotool search --sync --name Tessora sleep " +
                              std::to_string(kSettled + 0.5) + " windowfocus --sync mousemove 0 0 sleep 0.3 "
                              "mousemove --window %1 210 500 sleep 0.3 mousedown 1 sleep 0.2 mousemove --window %1 "
                              "190 450 sleep 0.1 mousemove --window %1 155 350 sleep 0.3 mouseup 1 >/dev/null 2>&1";
  EXPECT_EQ(std::system(xdotool.c_str()), 0) << "xdotool (scripts/bootstrap installs it)";
  const RunResult r = game.get();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(Stats(r)["drawn"].get<int>(), 0) << "the drag was not drawn";

  const std::string head = FreshDir("window-drag-head");
  std::filesystem::create_directories(head + "/data");
  WriteFile(head + "/data/privateData", Save(3));
  const std::string shot = head + "/headless.png";
  const RunResult h = RunScript(head, "wait 8\ndrag 1 0 0\nwait 3\nscreenshot " + shot + "\n",
                                {"--screen", "360x640", "--clock", kClock, "--seed", "1"});
  ASSERT_EQ(h.status, 0) << h.err;
  const Image dragged(dir + "/dragged.png"), expected(shot);
  ASSERT_EQ(dragged.w, 360);
  const Difference d = Compare(dragged, expected, 0);
  EXPECT_EQ(d.share, 0) << "largest difference " << d.largest;
  EXPECT_GT(Compare(dragged, Image(HeadlessShot("window-drag-still", 3, "360x640", kSettled)), 24).share, 0.001)
      << "the card did not move";
}

}  // namespace

// --daily in a window opens the same puzzle as headless: the settled frames are the same.
TEST_F(Window, DailyOpensTheClocksPuzzleAsHeadlessDoes) {
  const std::string dir = FreshDir("window-daily");
  const std::string quit = std::to_string(kSettled);
  const RunResult win = RunWindow("window-daily-run", 3,
                                  {"--daily", "--screen", "360x640", "--quit-after", quit, "--exit-screenshot",
                                   dir + "/window.png"},
                                  {"SDL_RENDER_DRIVER=software"});
  ASSERT_EQ(win.status, 0) << win.err;
  std::filesystem::create_directories(dir + "/data");
  WriteFile(dir + "/data/privateData", Save(3));
  const RunResult head = RunScript(dir, "wait " + quit + "\nscreenshot " + dir + "/headless.png\n",
                                   {"--daily", "--screen", "360x640", "--clock", kClock, "--seed", "1"});
  ASSERT_EQ(head.status, 0) << head.err;
  const Image w(dir + "/window.png"), h(dir + "/headless.png"), level3(HeadlessShot("window-daily-l3", 3, "360x640", kSettled));
  ASSERT_EQ(w.w, 360);
  ASSERT_EQ(h.w, 360);
  EXPECT_EQ(Compare(w, h, 0).share, 0);
  EXPECT_GT(Compare(h, level3, 8).share, 0.01) << "the daily's board, not level 3's";
}
