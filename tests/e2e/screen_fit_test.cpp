#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>

#include "e2e/support/RunTessora.h"
#include "e2e/support/Shot.h"

namespace {

// One 5 x 5 level with holes, base cards and a hand of 8: the most the layout must hold.
const char* kTable =
    "caption\n"
    "level 1\n"
    ",1,5,5,9,1,2,3,1,2,3,4,1\n"
    ",0,0,3,0,0\n"
    ",0,,0,,0\n"
    ",2,0,0,0,4\n"
    ",0,,0,,0\n"
    ",0,0,1,0,0";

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
    WriteFile(dir + "/LevelDesign.csv", kTable);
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
    const float ppu = sh.h / (2 * size);
    auto screen = [&](float wx, float wy) { return std::pair<float, float>{sh.w / 2 + (wx - cx) * ppu, sh.h / 2 + (wy - cy) * ppu}; };
    auto inside = [&](float x, float y) { return x >= sh.sx && x <= sh.sx + sh.sw && y >= sh.sy && y <= sh.sy + sh.sh; };

    // Tiles of a 5-column, 5-row board stand 1.1 apart from (-2.3, 3.3); a card is 1 wide.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const float wx = -2.3f + 1.1f * x, wy = 3.3f - 1.1f * y;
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
    for (const char* c : {"Vibrate", "Restart", "SKIP"}) {
      ASSERT_TRUE(d["controls"][c].is_array()) << name << " " << c;
      const float x = d["controls"][c][0], y = d["controls"][c][1], w = d["controls"][c][2], h = d["controls"][c][3];
      EXPECT_TRUE(inside(x, y) && inside(x + w, y + h)) << name << ": " << c << " at " << x << "," << y;
      EXPECT_TRUE(Near(shot.At(x + w * 0.07f, y + h * 0.5f), 107, 97, 128, 16)) << name << ": " << c << " not drawn";
    }
  }
}
