#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "e2e/support/RunTessora.h"
#include "e2e/support/Shot.h"
#include "engine/render/Contrast.h"

namespace {

// Three copies of one 5 x 5 level whose top rows hold the cards 1 to 7; two skips reach
// the third, where no demonstration hand covers a card.
std::string Table() {
  std::string level = ",1,5,5,9,1\n,1,2,3,4,5\n,6,0,7,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n";
  std::string t = "caption\n";
  for (int i = 1; i <= 3; ++i) t += "level " + std::to_string(i) + "\n" + level;
  return t;
}

}  // namespace

// Measured on the runner's screenshot: the card's own colour is the most common one on
// its face, the digit's the one farthest from it; the pair must reach 3:1.
TEST(ReadableDigits, EveryNumberFromOneToSevenReachesThreeToOneOnItsCard) {
  const std::string dir = FreshDir("digits");
  WriteFile(dir + "/LevelDesign.csv", Table());
  const std::string png = dir + "/shot.png";
  WriteFile(dir + "/s.txt", "wait 3\npress SKIP\nwait 1\npress SKIP\nwait 1\ndump\nscreenshot " + png + "\n");
  RunResult r = RunTessora({"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data", "--resources", dir});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u) << r.out;
  const auto& d = r.dumps[0];
  ASSERT_EQ(d["level"], 3);
  ASSERT_EQ(d["board"][0], nlohmann::json::array({1, 2, 3, 4, 5}));
  ASSERT_EQ(d["board"][1], nlohmann::json::array({6, 0, 7, 0, 0}));

  Shot shot(png);
  ASSERT_NE(shot.s, nullptr) << IMG_GetError();
  const float size = d["camera"]["size"], cx = d["camera"]["x"], cy = d["camera"]["y"];
  const float ppu = 1280 / (2 * size);
  struct Cell {
    int number, x, y;
  };
  const Cell cells[] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}, {5, 4, 0}, {6, 0, 1}, {7, 2, 1}};
  for (const Cell& c : cells) {
    // Tiles of a 5 x 5 board stand 1.1 apart from (-2.3, 3.3); sample the card's face.
    const float wx = -2.3f + 1.1f * float(c.x), wy = 3.3f - 1.1f * float(c.y);
    const float px = 360 + (wx - cx) * ppu, py = 640 + (wy - cy) * ppu, half = 0.32f * ppu;
    std::map<std::tuple<int, int, int>, int> counts;
    for (float y = py - half; y <= py + half; ++y)
      for (float x = px - half; x <= px + half; ++x) {
        const SDL_Color p = shot.At(x, y);
        ++counts[{p.r, p.g, p.b}];
      }
    auto most = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
      if (it->second > most->second) most = it;
    const auto [cr, cg, cb] = most->first;
    const eng::Color card{cr / 255.0f, cg / 255.0f, cb / 255.0f, 1};
    float best = 1;
    for (const auto& [rgb, n] : counts) {
      const auto [r8, g8, b8] = rgb;
      best = std::max(best, eng::ContrastRatio(card, {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, 1}));
    }
    EXPECT_GE(best, 3.0f) << "number " << c.number << " on (" << cr << ", " << cg << ", " << cb << ")";
    std::printf("digit %d: %.2f:1\n", c.number, double(best));
  }
}
