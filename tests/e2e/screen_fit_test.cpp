#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "e2e/support/Layout.h"
#include "e2e/support/RunTessora.h"
#include "e2e/support/Shot.h"
#include "engine/platform/ServerThread.h"

namespace {

struct Shape {
  int w, h;
  std::string safeArea;  // "" for the whole screen
  float sx, sy, sw, sh;  // the safe area it stands for
};

bool Near(SDL_Color c, int r, int g, int b, int tol = 12) {
  return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

}  // namespace

// The board, the hand and the controls lie inside the safe area on phone and tablet
// shapes, and what the PNG shows there is a tile, a card or a control, not background.
TEST(ScreenFit, BoardHandAndControlsStayInsideTheSafeArea) {
  const Shape shapes[] = {
      {720, 1280, "", 0, 0, 720, 1280},
      {1080, 2400, "", 0, 0, 1080, 2400},
      {1080, 2340, "0,0,1080,2240", 0, 0, 1080, 2240},
      {1536, 2048, "", 0, 0, 1536, 2048},
  };
  for (const Shape& sh : shapes) {
    const std::string name = std::to_string(sh.w) + "x" + std::to_string(sh.h);
    const std::string dir = FreshDir("fit-" + name);
    WriteFile(dir + "/LevelDesign.csv", kFullBoardTable);
    const std::string png = dir + "/shot.png";
    std::vector<std::string> args{"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data",
                                  "--resources", dir, "--screen", name};
    if (!sh.safeArea.empty()) args.insert(args.end(), {"--safe-area", sh.safeArea});
    WriteFile(dir + "/s.txt", "wait 6\ndump\nscreenshot " + png + "\n");
    RunResult r = RunTessora(args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u) << r.out;
    const auto& d = r.dumps[0];
    ASSERT_EQ(d["scene"], nlohmann::json::array({"game"})) << name;
    ASSERT_EQ(d["cols"], 5);
    ASSERT_EQ(d["hand"].size(), 8u);

    Shot shot{IMG_Load(png.c_str())};
    ASSERT_NE(shot.s, nullptr) << IMG_GetError();
    const float size = d["camera"]["size"], cx = d["camera"]["x"], cy = d["camera"]["y"];
    const float ppu = static_cast<float>(sh.h) / (2 * size);
    auto screen = [&](float wx, float wy) {
      return std::pair<float, float>{static_cast<float>(sh.w / 2) + (wx - cx) * ppu,
                                     static_cast<float>(sh.h / 2) + (wy - cy) * ppu};
    };
    auto inside = [&](float x, float y) { return x >= sh.sx && x <= sh.sx + sh.sw && y >= sh.sy && y <= sh.sy + sh.sh; };

    // Tiles of a 5-column, 5-row board stand 1.1 apart from (-2.3, 3.3); a card is 1 wide.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const float wx = -2.3f + 1.1f * static_cast<float>(x), wy = 3.3f - 1.1f * static_cast<float>(y);
        for (float dx : {-0.5f, 0.5f})
          for (float dy : {-0.5f, 0.5f}) {
            auto [px, py] = screen(wx + dx, wy + dy);
            EXPECT_TRUE(inside(px, py)) << name << ": tile (" << x << ", " << y << ") corner at " << px << "," << py;
          }
        const bool hole = (y == 1 || y == 3) && (x == 1 || x == 3);
        auto [px, py] = screen(wx, wy);
        if (!hole) EXPECT_FALSE(Near(shot.At(px, py), 247, 242, 232, 6)) << name << ": tile (" << x << ", " << y << ")";
      }
    // Hand of 8: three cards above the hand line (y -3.6 + 0.6), five below (x up to 2.4).
    for (float wy : {-3.0f, -4.2f})
      for (float wx : {-2.4f, 2.4f}) {
        auto [px, py] = screen(wx + (wx < 0 ? -0.5f : 0.5f), wy - 0.5f);
        EXPECT_TRUE(inside(px, py)) << name << ": hand corner at " << px << "," << py;
      }
    // Controls: whole inside the safe area, their colour at a point inside the rim.
    // Before the first placement Restart and Undo take no taps and show it faded (the
    // control's colour at 0.4 over the background).
    for (const char* c : {"Vibrate", "Restart", "SKIP", "Undo"}) {
      ASSERT_TRUE(d["controls"][c].is_array()) << name << " " << c;
      const float x = d["controls"][c][0], y = d["controls"][c][1], w = d["controls"][c][2], h = d["controls"][c][3];
      EXPECT_TRUE(inside(x, y) && inside(x + w, y + h)) << name << ": " << c << " at " << x << "," << y;
      const bool faded = std::string(c) == "Restart" || std::string(c) == "Undo";
      const SDL_Color face = shot.At(x + w * 0.07f, y + h * 0.5f);
      EXPECT_TRUE(faded ? Near(face, 191, 184, 190, 16) : Near(face, 107, 97, 128, 16)) << name << ": " << c << " not drawn";
    }
  }
}

namespace {

// Screens from a narrow phone to a landscape tablet, some with side insets (rounded
// corners, a notch on the side in landscape).
const Shape kPanelShapes[] = {
    {600, 2400, "", 0, 0, 600, 2400},
    {1080, 2400, "", 0, 0, 1080, 2400},
    {1080, 2400, "60,0,960,2400", 60, 0, 960, 2400},
    {1440, 3200, "", 0, 0, 1440, 3200},
    {1440, 3200, "90,120,1260,2960", 90, 120, 1260, 2960},
    {1536, 2048, "", 0, 0, 1536, 2048},
    {2400, 1080, "120,0,2160,1080", 120, 0, 2160, 1080},
    {1136, 640, "", 0, 0, 1136, 640},
    {2048, 1536, "", 0, 0, 2048, 1536},
};

// A rectangle from the dump, whole inside the shape's safe area.
void ExpectInside(const nlohmann::json& rect, const Shape& sh, const std::string& what) {
  ASSERT_TRUE(rect.is_array()) << what << " is not on screen";
  const float x = rect[0], y = rect[1], w = rect[2], h = rect[3];
  EXPECT_GT(w, 100) << what;
  EXPECT_GE(x, sh.sx) << what << " runs off the left";
  EXPECT_LE(x + w, sh.sx + sh.sw) << what << " runs off the right";
  EXPECT_GE(y, sh.sy) << what << " runs off the bottom";
  EXPECT_LE(y + h, sh.sy + sh.sh) << what << " runs off the top";
}

std::vector<std::string> ShapeArgs(const Shape& sh, const std::string& dir) {
  std::vector<std::string> args{"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data", "--resources",
                                dir, "--screen", std::to_string(sh.w) + "x" + std::to_string(sh.h)};
  if (!sh.safeArea.empty()) args.insert(args.end(), {"--safe-area", sh.safeArea});
  return args;
}

}  // namespace

// The update prompt's box, the clear panel's texts and the end-of-table panel's texts
// fit inside the safe area on every shape, portrait and landscape, side insets included.
TEST(ScreenFit, UpdatePromptAndClearPanelStayInsideTheSafeArea) {
  httplib::Server server;
  server.Get(".*", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"UpdateAOS\":\"9.0.0\",\"UpdateIOS\":\"9.0.0\"}", "application/json");
  });
  ServerThread serving(server);
  ASSERT_TRUE(serving.Listening());

  // One level cleared by one drag: a 1 beside a free tile, a hand of one 1.
  const char* clearTable = "caption\nlevel 1\n,1,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,";
  for (const Shape& sh : kPanelShapes) {
    const std::string name = std::to_string(sh.w) + "x" + std::to_string(sh.h) + " " + sh.safeArea;
    const std::string dir = FreshDir("panels");
    WriteFile(dir + "/LevelDesign.csv", clearTable);

    // The reply is in before the first frame, during the start-up fade, on any machine.
    WriteFile(dir + "/s.txt", "replies\nwait 6\ndump\n");
    auto args = ShapeArgs(sh, dir);
    args.insert(args.end(), {"--config-url", serving.Url(""), "--app-version", "1.0.0"});
    RunResult prompt = RunTessora(args);
    ASSERT_EQ(prompt.status, 0) << name << ": " << prompt.err;
    ASSERT_EQ(prompt.dumps.size(), 1u) << name;
    ASSERT_EQ(prompt.dumps[0]["updatePanel"], true) << name;
    ExpectInside(prompt.dumps[0]["layout"]["updatePrompt"], sh, name + ": update prompt");

    std::filesystem::remove_all(dir + "/data");
    // The table's one level cleared: its end panel follows the clear panel.
    WriteFile(dir + "/s.txt", "wait 6\ndrag 0 1 0\nwait 3\ndump\ntap 5 5\nwait 1\ndump\n");
    RunResult clear = RunTessora(ShapeArgs(sh, dir));
    ASSERT_EQ(clear.status, 0) << name << ": " << clear.err;
    ASSERT_EQ(clear.dumps.size(), 2u) << name;
    ASSERT_EQ(clear.dumps[0]["clearPanel"]["active"], true) << name;
    ExpectInside(clear.dumps[0]["layout"]["clearTexts"], sh, name + ": clear panel texts");
    ASSERT_EQ(clear.dumps[1]["tableEnd"]["active"], true) << name;
    ExpectInside(clear.dumps[1]["layout"]["tableEndTexts"], sh, name + ": end-of-table texts");
  }
}

// What was added beside the game's own controls (Undo, Daily, and level 3's rule line) stands
// inside the safe area on every fitted shape and covers no other control, no top text,
// no tile of a 5 x 5 board and no card of a hand of 8.
TEST(ScreenFit, AddedControlsCoverNoneOfTheGamesOwn) {
  for (const Shape& sh : kPanelShapes) {
    const std::string name = std::to_string(sh.w) + "x" + std::to_string(sh.h) + " " + sh.safeArea;
    const std::string dir = FreshDir("added-controls");
    WriteFile(dir + "/LevelDesign.csv", kFullBoardTable);
    // The reply is in before the first frame, during the start-up fade, on any machine.
    WriteFile(dir + "/s.txt", "replies\nwait 6\ndump\n");
    std::vector<std::string> args = ShapeArgs(sh, dir);
    args.insert(args.end(), {"--level", "3"});  // the table's one record, as level 3
    RunResult r = RunTessora(args);
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    ASSERT_EQ(r.dumps.size(), 1u) << name;
    const auto& d = r.dumps[0];
    ASSERT_EQ(d["rule"]["shown"], true) << name;
    std::vector<std::pair<std::string, Box>> own;
    for (const char* c : {"Vibrate", "Sound", "Restart", "SKIP", "Hint"}) own.push_back({c, BoxOf(d["controls"][c])});
    for (const char* t : {"LevelDisplay", "GoalCaption", "StageGoalNumber"}) own.push_back({t, BoxOf(d["texts"][t])});
    // The board's 25 tiles and the hand's 8 cards, where the game says they are.
    ASSERT_EQ(d["tiles"].size(), 5u) << name;
    for (size_t y = 0; y < 5; ++y)
      for (size_t x = 0; x < 5; ++x)
        own.push_back({"tile " + std::to_string(x) + "," + std::to_string(y), BoxOf(d["tiles"][y][x])});
    ASSERT_EQ(d["handCards"].size(), 8u) << name;
    for (size_t i = 0; i < 8; ++i) own.push_back({"hand card " + std::to_string(i), BoxOf(d["handCards"][i])});
    for (const auto& added : {d["controls"]["Undo"], d["controls"]["Daily"], d["texts"]["RuleLine"]}) {
      ASSERT_TRUE(added.is_array()) << name;
      const Box box = BoxOf(added);
      EXPECT_TRUE(box[0] >= sh.sx && box[1] >= sh.sy && box[0] + box[2] <= sh.sx + sh.sw && box[1] + box[3] <= sh.sy + sh.sh)
          << name << ": " << added << " outside the safe area";
      for (const auto& [what, other] : own) EXPECT_FALSE(Overlap(box, other)) << name << ": " << added << " covers " << what;
    }
  }
}
