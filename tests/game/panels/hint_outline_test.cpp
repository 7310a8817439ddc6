#include <array>
#include <cmath>

#include "engine/render/SdlRenderer.h"
#include "game/panels/Hint.h"
#include "game/scenes/GameFixture.h"

namespace {

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// Colour-vision simulations on linear RGB, full severity (Machado, Oliveira and Fernandes
// 2009): protanopia, deuteranopia, tritanopia; and normal vision.
const std::pair<const char*, Matrix> kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// CIELAB (D65) of an sRGB colour as seen through `m`.
Rgb Lab(eng::Color c, const Matrix& m) {
  const Rgb l{Linear(c.r), Linear(c.g), Linear(c.b)};
  Rgb s;
  for (size_t i = 0; i < 3; ++i) s[i] = std::clamp(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2], 0.0, 1.0);
  const double x = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
  const double y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
  const double z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIEDE2000 colour difference.
double DeltaE2000(const Rgb& a, const Rgb& b) {
  const double pi = 3.14159265358979323846, deg = pi / 180;
  const double c1 = std::hypot(a[1], a[2]), c2 = std::hypot(b[1], b[2]), cm = (c1 + c2) / 2;
  const double g = 0.5 * (1 - std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25.0, 7))));
  const double a1 = a[1] * (1 + g), a2 = b[1] * (1 + g);
  const double C1 = std::hypot(a1, a[2]), C2 = std::hypot(a2, b[2]);
  auto hue = [&](double x, double y) {
    if (x == 0 && y == 0) return 0.0;
    const double h = std::atan2(y, x) / deg;
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(a1, a[2]), h2 = hue(a2, b[2]);
  const double dL = b[0] - a[0], dC = C2 - C1;
  double dh = 0;
  if (C1 * C2 != 0) dh = std::abs(h2 - h1) <= 180 ? h2 - h1 : (h2 <= h1 ? h2 - h1 + 360 : h2 - h1 - 360);
  const double dH = 2 * std::sqrt(C1 * C2) * std::sin(dh / 2 * deg);
  const double Lm = (a[0] + b[0]) / 2, Cm = (C1 + C2) / 2;
  double hm = h1 + h2;
  if (C1 * C2 != 0) hm = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
  const double t = 1 - 0.17 * std::cos((hm - 30) * deg) + 0.24 * std::cos(2 * hm * deg) +
                   0.32 * std::cos((3 * hm + 6) * deg) - 0.20 * std::cos((4 * hm - 63) * deg);
  const double sl = 1 + 0.015 * (Lm - 50) * (Lm - 50) / std::sqrt(20 + (Lm - 50) * (Lm - 50));
  const double sc = 1 + 0.045 * Cm, sh = 1 + 0.015 * Cm * t;
  const double rt = -2 * std::sqrt(std::pow(Cm, 7) / (std::pow(Cm, 7) + std::pow(25.0, 7))) *
                    std::sin(60 * std::exp(-std::pow((hm - 275) / 25, 2)) * deg);
  return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

using HintOutline = GameFixture;

// The hinted tile is told from a free one by its outline, not by colour alone: on a
// screenshot, the outline differs from the same spot of a plain free tile by at least
// deltaE 20 (CIEDE2000) in normal vision and under the three common colour-vision
// simulations, at every step of the blink; without a hint the two spots are alike.
TEST_F(HintOutline, TheHintedTileStandsOutUnderEveryColourVision) {
  Start({{{"0 0", "2 0"}, {1, 1}, 3}}, 3, true);
  eng::SdlRenderer* r = &DrawOffscreen();
  Step();
  auto at = [&](eng::Vec3 world) {
    const eng::Vec2 s = ScreenOf(world);
    return *r->PixelAt(int(s.x), int(s.y));
  };
  // Four points across the outline's ring, one on each side of the tile.
  const eng::Vec3 sides[] = {{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0}, {0, -0.5f, 0}};
  auto worst = [&](BoardCoordinate hinted, BoardCoordinate plain, const Matrix& m) {
    rt.RenderNow();
    double least = 1e9;
    for (const eng::Vec3& d : sides)
      least = std::min(least, DeltaE2000(Lab(at(TileAt(hinted.x, hinted.y)->transform().position() + d), m),
                                         Lab(at(TileAt(plain.x, plain.y)->transform().position() + d), m)));
    return least;
  };
  EXPECT_LT(worst({0, 0}, {1, 0}, kVisions[0].second), 1.0) << "two free tiles before any hint";

  Press("Hint");
  Hint* hint = rt.Find("Hint")->GetComponent<Hint>();
  ASSERT_TRUE(hint->Shown().has_value());
  const BoardCoordinate cell = hint->Shown()->cell;
  BoardCoordinate plain{-1, -1};
  for (BoardCoordinate c : {BoardCoordinate{0, 0}, {1, 0}, {1, 1}})
    if (!(c == cell) && !stage->Board().HasCard(c)) plain = c;
  ASSERT_GE(plain.x, 0);
  for (double t : {0.0, 0.25, 0.5, 0.75}) {  // the blink runs 0.5 s each way
    if (t > 0) Wait(0.25);
    for (const auto& [vision, m] : kVisions)
      EXPECT_GE(worst(cell, plain, m), 20.0) << vision << " at " << t << " s of the blink";
  }
  Tap({5, 5});
  Step(2);
  EXPECT_LT(worst(cell, plain, kVisions[0].second), 1.0) << "the outline goes with the hint";
}

}  // namespace
