/*
 * Draws one level off-screen and compares single pixels with the colours the palette gives for
 * them. World positions pass through ScreenOf to become pixel coordinates, so a fault in layout,
 * camera or drawing makes a sample miss its colour.
 */
#include <cmath>
#include <cstdlib>

#include "engine/render/SdlRenderer.h"
#include "game/guidance/ColorDefine.h"
#include "game/scenes/GameFixture.h"

namespace {

using GameSceneRender = GameFixture;

// Alpha is ignored, and each channel must differ by less than the tolerance: at 0.03 that is about
// 7 steps of 255.
bool Near(eng::Color a, eng::Color b, float tolerance = 0.03f) {
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

// The scene at a phone's 1080 x 1920: tiles and cards in their palette colours where the
// layout puts them, and nothing drawn over the board.
TEST_F(GameSceneRender, BoardAndHandShowThePaletteAtPhoneSize) {
  rt.SetScreen(1080, 1920);
  Start({{{"0 0 0", "0 3 0", "_ 0 0"}, {1, 2, 4, 5}, 8}}, 3, true);
  eng::SdlRenderer* r = &DrawOffscreen();
  Step();
  rt.RenderNow();
  // Saves the drawn frame only when the variable is set; the checks below don't depend on it.
  if (const char* out = std::getenv("TESSORA_SCENE_SHOT")) r->SaveScreenshot(out);

  auto at = [&](eng::Vec3 world) {
    const eng::Vec2 s = ScreenOf(world);
    return *r->PixelAt(int(s.x), int(s.y));
  };
  EXPECT_TRUE(Near(at(TileAt(0, 0)->transform().position()), ColorDefine::GetColor(0))) << "a free tile";
  EXPECT_TRUE(Near(at(CardAt(1, 1)->transform().position() + eng::Vec3{0.3f, 0.3f, 0}), ColorDefine::GetColor(3)))
      << "a base card, beside its label";
  for (int i = 0; i < 4; ++i) {
    const int n = stage->HandCards[size_t(i)]->Number();
    EXPECT_TRUE(Near(at(stage->HandCards[size_t(i)]->transform().position() + eng::Vec3{0.3f, -0.3f, 0}),
                     ColorDefine::GetColor(n)))
        << "hand card " << i;
  }
  // Column first, then row: (0, 2) is the "_" that opens the third row.
  const eng::Color hole = at(TileAt(0, 2)->transform().position());
  EXPECT_TRUE(Near(hole, {0.97f, 0.95f, 0.91f, 1})) << "a hole shows the background";
}

}  // namespace
