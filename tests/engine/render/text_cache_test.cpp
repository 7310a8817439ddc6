/*
 * Counts how often text is turned into pixels, and checks where a world label lands on screen. The
 * fixture builds one scene with a label and a UI caption. The first test changes one thing at a
 * time and compares the renderer's raster count before and after a frame; the second reads the
 * captured frame for green pixels.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"

using namespace eng;

namespace {

// A 300 × 200 screen, 100 pixels per world unit, with one world label and one UI text.
struct TextScene : ::testing::Test {
  Runtime rt;
  // These three are borrowed from the runtime, which has the renderer and the objects; SetUp fills
  // them.
  SdlRenderer* renderer = nullptr;
  TextMesh* label = nullptr;
  UIText* uiText = nullptr;
  void SetUp() override {
    Log::Quiet(true);
    rt.SetScreen(300, 200);
    rt.SetRenderer(SdlRenderer::CreateOffscreen(rt));
    renderer = static_cast<SdlRenderer*>(rt.renderer());
    auto* cam = rt.CreateObject("Main Camera");
    cam->transform().position({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize(1);
    c->backgroundColor(Color::Black());
    label = rt.CreateObject("label")->AddComponent<TextMesh>();
    label->text("7");
    label->characterSize(0.6f);
    auto* canvas = rt.CreateObject("canvas");
    canvas->AddComponent<Canvas>()->referenceResolution({300, 200});
    auto* t = rt.CreateObject("caption", &canvas->transform());
    t->AddComponent<RectTransform>()->size({100, 40});
    t->transform().localPosition({0, 70, 0});
    uiText = t->AddComponent<UIText>();
    uiText->text("Level");
    uiText->fontSize(20);
  }
  // The count runs on from frame to frame, so callers subtract the value before to get one frame's
  // rasters.
  uint64_t RastersAfterFrame() {
    rt.Step(1.0 / 60);
    return renderer->textRasterCount();
  }
};

}  // namespace

TEST_F(TextScene, TextIsRasterisedAgainOnlyWhenTextOrPixelSizeChanges) {
  const uint64_t first = RastersAfterFrame();
  EXPECT_EQ(first, 2u);  // the label and the UI text
  // Steps build on one another: a change stays in force for those after it, so their order
  // matters. Showing the label again, for example, must find the texture made for "8" at size 0.3.
  struct Step {
    const char* what;
    std::function<void()> change;
    uint64_t newRasters;
  } steps[] = {
      {"nothing", [] {}, 0},
      {"same text written again", [&] { label->text("7"); uiText->text("Level"); }, 0},
      {"colour and alpha (a tint)", [&] { label->color({1, 0, 0, 0.5f}); uiText->alpha(0.3f); }, 0},
      {"transform scale (the texture is scaled)", [&] { label->transform().localScale({1.2f, 1.2f, 1}); }, 0},
      {"new label text", [&] { label->text("8"); }, 1},
      {"new UI text", [&] { uiText->text("Level 2"); }, 1},
      {"new world size", [&] { label->characterSize(0.3f); }, 1},
      {"new font size", [&] { uiText->fontSize(24); }, 1},
      {"hidden", [&] { label->enabled(false); }, 0},
      {"shown again unchanged", [&] { label->enabled(true); }, 0},
  };
  uint64_t before = first;
  for (const Step& s : steps) {
    s.change();
    const uint64_t now = RastersAfterFrame();
    EXPECT_EQ(now - before, s.newRasters) << s.what;
    before = now;
  }
}

TEST_F(TextScene, WorldLabelIsDrawnInItsColourAtItsPosition) {
  label->text("8");
  label->characterSize(1.0f);
  label->color({0, 1, 0, 1});
  label->transform().position({0.8f, 0, 0});  // screen (230, 100)
  rt.Step(1.0 / 60);
  EXPECT_EQ(renderer->stats().texts, 1);
  const auto frame = renderer->CaptureFrame();
  // Pixels of the region (screen coordinates, origin bottom left) that are bright green.
  auto greenIn = [&](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // Rows start at the top and red is in the highest byte, so y is flipped and green sits at
        // bit 16.
        const uint32_t p = frame->pixels()[size_t(frame->height() - 1 - y) * size_t(frame->width()) + size_t(x)];
        // The limit on red keeps white or grey glyphs from counting as green.
        if (((p >> 16) & 255) > 200 && ((p >> 24) & 255) < 50) ++n;
      }
    return n;
  };
  EXPECT_GT(greenIn(190, 270, 60, 140), 100);  // a glyph some 100 pixels high is there
  EXPECT_EQ(greenIn(0, 150, 0, 200), 0);       // and nowhere left of the centre
}
