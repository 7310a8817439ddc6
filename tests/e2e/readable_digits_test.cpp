#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "e2e/support/RunTessora.h"
#include "e2e/support/Shot.h"
#include "engine/render/Contrast.h"
#include "game/guidance/ColorDefine.h"

namespace {

// Three copies of one 5 x 5 level holding the cards 1 to 7, away from the path of the
// demonstration hand (last hand card to tile (1, 0)); two skips reach the third.
const char* kLevel = ",1,5,5,9,1\n,1,0,3,4,5\n,0,0,0,6,7\n,0,0,0,0,2\n,0,0,0,0,0\n,0,0,0,0,0\n";

}  // namespace

// Measured on the runner's screenshot: the card's own colour is the most common one on
// its face, the digit's the one farthest from it; the pair must reach 3:1.
TEST(ReadableDigits, EveryNumberFromOneToSevenReachesThreeToOneOnItsCard) {
  const std::string dir = FreshDir("digits");
  WriteFile(dir + "/LevelDesign.csv", ThreeLevelTable(kLevel));
  const std::string png = dir + "/shot.png";
  RunResult r = RunWithTable(dir, "wait 6\npress SKIP\nwait 1\npress SKIP\nwait 1\ndump\nscreenshot " + png + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u) << r.out;
  const auto& d = r.dumps[0];
  ASSERT_EQ(d["level"], 3);
  ASSERT_EQ(d["board"][0], nlohmann::json::array({1, 0, 3, 4, 5}));
  ASSERT_EQ(d["board"][1], nlohmann::json::array({0, 0, 0, 6, 7}));
  ASSERT_EQ(d["board"][2], nlohmann::json::array({0, 0, 0, 0, 2}));

  Shot shot(png);
  ASSERT_NE(shot.s, nullptr) << IMG_GetError();
  const float size = d["camera"]["size"], cx = d["camera"]["x"], cy = d["camera"]["y"];
  const float ppu = 1280 / (2 * size);
  struct Cell {
    int number, x, y;
  };
  const Cell cells[] = {{1, 0, 0}, {2, 4, 2}, {3, 2, 0}, {4, 3, 0}, {5, 4, 0}, {6, 3, 1}, {7, 4, 1}};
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
    // The face's own colour is the commonest; the digit's full-ink colour comes next
    // (its anti-aliased rim is spread over many shades, each rarer).
    std::vector<std::pair<int, std::tuple<int, int, int>>> ranked;
    for (const auto& [rgb, n] : counts) ranked.push_back({n, rgb});
    std::sort(ranked.rbegin(), ranked.rend());
    ASSERT_GE(ranked.size(), 2u) << "number " << c.number << ": a plain face, no digit";
    auto color = [](const std::tuple<int, int, int>& rgb) {
      return eng::Color{static_cast<float>(std::get<0>(rgb)) / 255.0f, static_cast<float>(std::get<1>(rgb)) / 255.0f,
                        static_cast<float>(std::get<2>(rgb)) / 255.0f, 1};
    };
    const eng::Color card = color(ranked[0].second), digit = color(ranked[1].second);
    EXPECT_LT(eng::ContrastRatio(card, ColorDefine::GetColor(c.number)), 1.02f) << "number " << c.number << ": not its card";
    const float best = eng::ContrastRatio(card, digit);
    const auto [cr, cg, cb] = ranked[0].second;
    EXPECT_GE(best, 3.0f) << "number " << c.number << " on (" << cr << ", " << cg << ", " << cb << ")";
    std::printf("digit %d: %.2f:1\n", c.number, double(best));
  }
}
