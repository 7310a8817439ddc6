/*
 * Renders small scenes with the SDL renderer, offscreen or in a dummy window, and checks chosen
 * pixels against colours worked out by hand. A test builds its objects, steps the runtime to draw
 * a frame, then reads it back through a saved PNG, CaptureFrame or PixelAt. Probe positions count
 * from the bottom left, while PNG rows and captured rows run from the top, so the readers flip y.
 * The last test compares partly redrawn frames with whole ones, pixel for pixel.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformError.h"
#include "engine/platform/TempDir.h"
#include "engine/render/Camera.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GUI.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

using namespace eng;

namespace {

constexpr Color kBackground{0.1f, 0.2f, 0.3f};
constexpr Color kRed{1, 0, 0}, kBlue{0, 0, 1}, kGreen{0, 1, 0}, kYellow{1, 1, 0}, kCyan{0, 1, 1},
    kOrange{1, 0.5f, 0}, kPurple{0.5f, 0, 0.5f}, kWhite{1, 1, 1}, kMagenta{1, 0, 1};

// Decoded PNG, read with the origin at the bottom left like every screen position.
struct Png {
  // Stays null when the file cannot be loaded; At reads through it unchecked, so tests assert on
  // it first.
  SDL_Surface* s = nullptr;
  explicit Png(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      // One fixed format, whatever the PNG holds, so At can take red, green and blue from bits 16,
      // 8 and 0.
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Png() { SDL_FreeSurface(s); }
  Color At(int x, int y) const {
    // The pitch is in bytes and may include padding, hence the step on a byte pointer before the
    // cast. In a 300-pixel-high image y = 0 reads row 299, the last one.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + (s->h - 1 - y) * s->pitch);
    const uint32_t p = row[x];
    return {((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f};
  }
};

// Channels are compared one by one, so a large error in one is not averaged away, and alpha is
// ignored. Near's default of 0.02 allows about 5 of 255 levels, which absorbs rounding to 8 bits.
bool Close(Color got, Color want, float tol) {
  return std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol && std::fabs(got.b - want.b) <= tol;
}

::testing::AssertionResult Near(Color got, Color want, float tol = 0.02f) {
  if (Close(got, want, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

// A 400 × 300 screen seen by a camera of size 1.5: 100 pixels per world unit, the world
// origin at screen (200, 150).
struct SmallScene : ::testing::Test {
  Runtime rt;
  // Borrowed: SetUp hands the renderer to the runtime and keeps this pointer for the calls that
  // need the SdlRenderer type.
  SdlRenderer* renderer = nullptr;
  void SetUp() override {
    Log::Quiet(true);
    rt.SetScreen(400, 300);
    rt.SetRenderer(SdlRenderer::CreateOffscreen(rt));
    renderer = static_cast<SdlRenderer*>(rt.renderer());
    auto* cam = rt.CreateObject("Main Camera");
    cam->tag("MainCamera");
    cam->transform().position({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize(1.5f);
    c->backgroundColor(kBackground);
    // Everything but layers 3 and 5: the first test puts a sprite that must not show on 3, and one
    // for its second camera on 5.
    c->cullingMask(~((1u << 3) | (1u << 5)));
  }
  // The camera sits at z = -10, so a larger z in pos is farther away. The component is returned so
  // that a test can change its shape, layer or image before the frame is drawn.
  SpriteRenderer* Sprite(Color col, Vec3 pos, Vec2 size, int order = 0) {
    auto* o = rt.CreateObject("sprite");
    o->transform().position(pos);
    auto* s = o->AddComponent<SpriteRenderer>();
    s->SetRect(size);
    s->color(col);
    s->sortingOrder(order);
    return s;
  }
};

// The dummy video driver gives a window without a display; SDL then draws in software.
struct DummyVideo {
  std::string before;
  bool had;
  DummyVideo() : had(getenv("SDL_VIDEODRIVER") != nullptr) {
    // Copied, because setenv may invalidate the pointer getenv returned.
    if (had) before = getenv("SDL_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  // A variable that was not set is removed again, not left behind as an empty string.
  ~DummyVideo() { had ? setenv("SDL_VIDEODRIVER", before.c_str(), 1) : unsetenv("SDL_VIDEODRIVER"); }
};

}  // namespace

// One frame holds all the cases, laid out so that a probe point tells them apart. A world point
// (x, y) lands on screen at (200 + 100x, 150 + 100y).
TEST_F(SmallScene, ScreenshotShowsDepthOrderShapesCamerasUiAndLabels) {
  // Near blue made before far red: depth, not creation, decides.
  Sprite(kBlue, {-0.5f, 0.5f, 0}, {1, 1});
  // Red covers x 50..150 and blue 100..200, so the probe at 125 lies in both and the one at 70 in
  // red alone.
  Sprite(kRed, {-1, 0.5f, 5}, {1, 1});
  Sprite({1, 1, 1, 0.5f}, {-1.3f, 0.8f, -2}, {0.2f, 0.2f});  // half-transparent over the red
  // Equal depth: the higher sorting order draws last, whatever the creation order.
  Sprite(kGreen, {1, 0.5f, 2}, {1, 1}, 1);
  // Yellow covers x 280..380 and green 250..350: at 315 both are there and green must win, at 370
  // yellow is alone.
  Sprite(kYellow, {1.3f, 0.5f, 2}, {1, 1}, 0);
  // Centred on the (370, 200) probe and nearer than yellow, so it would replace yellow there if it
  // were drawn.
  Sprite(kMagenta, {1.7f, 0.5f, -1}, {0.3f, 0.3f})->enabled(false);  // hidden
  auto* circle = Sprite(kWhite, {-1.5f, -1, 1}, {1, 1});
  // Its box is 0..100 both ways. The probe at (8, 8) is in the box but about 59 pixels from the
  // centre (50, 50), beyond the 50-pixel radius.
  circle->SetCircle(1);
  Sprite({0, 0, 0}, {0.5f, -1, 0}, {0.4f, 0.4f})->gameObject().layer(3);  // not in the mask
  auto* turned = Sprite(kOrange, {1, -1, 0}, {1, 0.1f});
  // Turned, the 100 × 10 bar covers x 295..305 and y 0..100, so (300, 80) is orange. Unturned it
  // would cover (330, 50), which must be background.
  turned->transform().eulerAngles({0, 0, 90});
  // A second camera draws only layer 5, over the first, without clearing.
  auto* cam2 = rt.CreateObject("overlay camera");
  cam2->transform().position({0, 0, -10});
  auto* c2 = cam2->AddComponent<Camera>();
  c2->orthographicSize(1.5f);
  c2->depth(1);
  // Clearing the colour as well would wipe out what the first camera drew, and most probes with
  // it.
  c2->clearFlags(Camera::Clear::DepthOnly);
  c2->cullingMask(1u << 5);
  // The first camera's mask leaves this layer out, so cyan at (200, 50) can come from the second
  // camera alone.
  Sprite(kCyan, {0, -1, 0}, {0.4f, 0.4f})->gameObject().layer(5);
  // UI over the world: a canvas whose reference equals the screen, so base pixels are pixels.
  auto* canvasObj = rt.CreateObject("canvas");
  canvasObj->AddComponent<Canvas>()->referenceResolution({400, 300});
  auto* square = rt.CreateObject("square", &canvasObj->transform());
  square->AddComponent<RectTransform>()->size({20, 20});
  // Offsets count from the canvas centre (200, 150), which puts the square at (180, 200), inside
  // the blue sprite it has to cover.
  square->transform().localPosition({-20, 50, 0});
  square->AddComponent<UIImage>()->color(kPurple);
  auto* group = rt.CreateObject("group", &canvasObj->transform());
  group->AddComponent<RectTransform>();
  group->AddComponent<CanvasGroup>()->alpha(0.5f);
  auto* faded = rt.CreateObject("faded", &group->transform());
  faded->AddComponent<RectTransform>()->size({20, 20});
  // Screen (380, 20), where the background lies beneath. The image is opaque itself, so any fading
  // comes from its parent group: red, for example, is 0.5 · 1 + 0.5 · 0.1 = 0.55.
  faded->transform().localPosition({180, -130, 0});
  faded->AddComponent<UIImage>()->color(kWhite);
  struct Labeller : Component {
    // The rectangle's y counts from the bottom like the probes: it spans 260..300, the top strip
    // of the screen, clear of the sprites, which end at y 250.
    void OnGUI() override { GUI::Label(Rect(0, 260, 200, 40), "HHHH", GUIStyle{30, Color::Black(), TextAnchor::UpperLeft}); }
  };
  rt.CreateObject("labeller")->AddComponent<Labeller>();

  rt.Step(1.0 / 60);
  TempDir dir;
  const std::string path = dir / "frame.png";
  renderer->SaveScreenshot(path);
  Png png(path);
  ASSERT_NE(png.s, nullptr) << IMG_GetError();
  EXPECT_EQ(png.s->w, 400);
  EXPECT_EQ(png.s->h, 300);

  const Color lighter{0.55f, 0.6f, 0.65f};  // white at half group alpha over the background
  struct Probe {
    const char* what;
    int x, y;
    Color want;
  } probes[] = {
      {"background", 5, 5, kBackground},
      {"far sprite alone", 70, 180, kRed},
      {"near covers far", 125, 180, kBlue},
      {"near alone", 160, 240, kBlue},
      {"half alpha over red", 70, 230, {1, 0.5f, 0.5f}},
      {"higher sorting order on top", 315, 200, kGreen},
      {"lower order where alone; hidden sprite absent", 370, 200, kYellow},
      {"circle centre", 50, 50, kWhite},
      {"outside the circle, inside its box", 8, 8, kBackground},
      {"culled layer", 250, 50, kBackground},
      {"second camera's layer", 200, 50, kCyan},
      {"turned thin rectangle", 300, 80, kOrange},
      {"beside the turned rectangle", 330, 50, kBackground},
      {"UI over the world", 180, 200, kPurple},
      {"group alpha", 380, 20, lighter},
      {"label strip beyond its text", 195, 290, kBackground},
  };
  for (const Probe& p : probes) EXPECT_TRUE(Near(png.At(p.x, p.y), p.want)) << p.what << " at " << p.x << "," << p.y;
  // The label's glyphs: some pixel of its strip is (near) black.
  float darkest = 3;
  for (int y = 262; y < 300; ++y)
    for (int x = 0; x < 120; ++x) {
      const Color c = png.At(x, y);
      darkest = std::min(darkest, c.r + c.g + c.b);
    }
  // The background's channels add up to 0.6, so a strip without glyphs cannot pass; one solid
  // black pixel is enough.
  EXPECT_LT(darkest, 0.15f);
  // What the renderer reports agrees with the file.
  EXPECT_TRUE(Near(*renderer->PixelAt(125, 180), kBlue));
}

TEST_F(SmallScene, ImagesTintsRoundedCornersParentScaleAndText) {
  // A 2 × 2 image: red, green on top; blue, white below. Rows run from the top.
  auto image = eng::Sprite::Generate(2, 2, [](int x, int y) {
    // Packed as red, green, blue, alpha from the highest byte down, so 0xff0000ff is opaque red.
    // Indexing by y first makes the first pair the top row.
    static const uint32_t px[2][2] = {{0xff0000ffu, 0x00ff00ffu}, {0x0000ffffu, 0xffffffffu}};
    return px[y][x];
  });
  Sprite(kWhite, {-1.5f, 0.5f, 0}, {1, 1})->sprite(image);              // screen square (0..100, 150..250)
  // The colour multiplies the image's pixels: white becomes (0.5, 0.5, 0.5) and red (0.5, 0, 0),
  // as the two tint probes expect.
  Sprite({0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0}, {1, 1})->sprite(image);  // tinted grey, (100..200, 150..250)
  // The radius is 30 pixels. (201, 249) is about 41 pixels from that corner's arc centre (230,
  // 220), so it is cut away, while (201, 200) lies on the straight part of the edge.
  Sprite(kYellow, {0.5f, 0.5f, 0}, {1, 1})->SetRoundedRect({1, 1}, 0.3f);  // (200..300, 150..250)
  auto* parent = rt.CreateObject("parent");
  parent->transform().position({1.5f, -0.8f, 0});
  parent->transform().localScale({0.5f, 0.5f, 1});
  auto* child = rt.CreateObject("child", &parent->transform());
  child->AddComponent<SpriteRenderer>()->color(kGreen);  // 1 unit, halved: (325..375, 45..95)
  auto* label = rt.CreateObject("label");
  label->transform().position({-1.9f, -1.4f, 0});  // screen (10, 10)
  auto* mesh = label->AddComponent<TextMesh>();
  mesh->text("WW");
  mesh->characterSize(0.5f);
  // The text grows up and right from (10, 10), so the probe at (5, 5) must stay background.
  mesh->anchor(TextAnchor::LowerLeft);
  mesh->color(kWhite);
  auto* canvasObj = rt.CreateObject("canvas");
  canvasObj->AddComponent<Canvas>()->referenceResolution({400, 300});
  auto* caption = rt.CreateObject("caption", &canvasObj->transform());
  caption->AddComponent<RectTransform>()->size({100, 60});
  caption->transform().localPosition({0, -100, 0});  // screen (150..250, 20..80)
  auto* text = caption->AddComponent<UIText>();
  text->text("M");
  text->fontSize(50);
  text->color(kCyan);
  rt.Step(1.0 / 60);
  const auto frame = renderer->CaptureFrame();
  auto at = [&](int x, int y) {
    // Captured rows start at the top, hence the flip. Red is in the highest byte here, so the
    // shifts are 24, 16 and 8, unlike those in Png::At.
    const uint32_t p = frame->pixels()[size_t(frame->height() - 1 - y) * size_t(frame->width()) + size_t(x)];
    return Color(((p >> 24) & 255) / 255.0f, ((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f);
  };
  struct Probe {
    const char* what;
    int x, y;
    Color want;
  } probes[] = {
      {"image top left", 10, 240, kRed},
      {"image top right", 90, 240, kGreen},
      {"image bottom left", 10, 160, kBlue},
      {"image bottom right", 90, 160, kWhite},
      {"tinted image bottom right", 190, 160, {0.5f, 0.5f, 0.5f}},
      {"tinted image top left", 110, 240, {0.5f, 0, 0}},
      {"rounded rectangle middle", 250, 200, kYellow},
      {"rounded rectangle edge", 201, 200, kYellow},
      {"rounded rectangle's cut corner", 201, 249, kBackground},
      {"scaled child centre", 350, 70, kGreen},
      {"outside the scaled child", 380, 70, kBackground},
      {"below-left of a lower-left anchored label", 5, 5, kBackground},
  };
  for (const Probe& p : probes) EXPECT_TRUE(Near(at(p.x, p.y), p.want, 0.04f)) << p.what;
  // Text appears where its anchor and alignment put it, and nowhere else.
  auto count = [&](int x0, int x1, int y0, int y1, Color c) {
    // Upper bounds are excluded, so regions that meet share no pixel. Glyph edges blended far from
    // the wanted colour do not count.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (Close(at(x, y), c, 0.1f)) ++n;
    return n;
  };
  EXPECT_GT(count(10, 80, 10, 60, kWhite), 50) << "world label above-right of its anchor";
  EXPECT_GT(count(170, 230, 25, 75, kCyan), 100) << "UI text centred in its rectangle";
  // The caption's rectangle spans x 150..250; these regions are what lies left and right of it,
  // and nothing else in the scene is cyan.
  EXPECT_EQ(count(0, 150, 0, 150, kCyan) + count(250, 400, 0, 150, kCyan), 0) << "UI text outside its rectangle";
}

TEST_F(SmallScene, OffscreenFrameFollowsScreenSizeChanges) {
  Sprite(kRed, {0, 0, 0}, {1, 1});
  // A first frame at 400 × 300, so that the next one has to replace an existing target of another
  // size.
  rt.Step(1.0 / 60);
  rt.SetScreen(200, 100);  // camera size 1.5 now gives 33.3 pixels per unit
  rt.Step(1.0 / 60);
  int w = 0, h = 0;
  renderer->OutputSize(w, h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
  TempDir dir;
  renderer->SaveScreenshot(dir / "small.png");
  Png png(dir / "small.png");
  ASSERT_NE(png.s, nullptr);
  EXPECT_EQ(png.s->w, 200);
  // The square now covers about x 83..117. At the old 100 pixels per unit it would still reach x =
  // 120, so the next probe catches a scale that was not updated.
  EXPECT_TRUE(Near(png.At(100, 50), kRed));
  EXPECT_TRUE(Near(png.At(100 + 20, 50), kBackground));  // 0.6 units right of the origin
}

TEST_F(SmallScene, ScreenshotToAnUnwritablePathIsAPlatformError) {
  rt.Step(1.0 / 60);
  // The missing folder keeps the file from being created, whatever rights the test runs with.
  EXPECT_THROW(renderer->SaveScreenshot("/nonexistent-dir/x/frame.png"), PlatformError);
}

TEST(WindowRenderer, WindowFrameIsReadableForScreenshotsWithoutADisplay) {
  Log::Quiet(true);
  // Declared before the runtime, so the driver is chosen before the window is made and the
  // variable is put back after the runtime is gone.
  DummyVideo dummy;
  Runtime rt;
  rt.SetScreen(320, 240);
  SdlRenderer::WindowOptions o;
  o.forceSoftware = true;
  o.readableFrame = true;
  auto owned = SdlRenderer::CreateWindowed(rt, o);
  SdlRenderer* r = owned.get();
  rt.SetRenderer(std::move(owned));
  ASSERT_TRUE(r->windowed());
  int w = 0, h = 0;
  r->OutputSize(w, h);
  // The window's real size decides, and the runtime's screen must follow it; the probes below use
  // w and h, not the size asked for.
  EXPECT_EQ(rt.ScreenWidth(), w);
  EXPECT_EQ(rt.ScreenHeight(), h);
  auto* cam = rt.CreateObject("cam")->AddComponent<Camera>();
  cam->transform().position({0, 0, -10});
  cam->backgroundColor(kBackground);
  // In a 240-pixel-high window this gives 120 pixels per unit, so the red square is 120 pixels
  // wide and leaves the corner at (2, 2) free.
  cam->orthographicSize(1);
  auto* o2 = rt.CreateObject("square");
  o2->AddComponent<SpriteRenderer>()->color(kRed);  // 1 × 1 unit at the centre
  rt.Step(1.0 / 60);
  EXPECT_TRUE(Near(*r->PixelAt(w / 2, h / 2), kRed));
  EXPECT_TRUE(Near(*r->PixelAt(2, 2), kBackground));
  TempDir dir;
  r->SaveScreenshot(dir / "window.png");
  Png png(dir / "window.png");
  ASSERT_NE(png.s, nullptr);
  EXPECT_TRUE(Near(png.At(w / 2, h / 2), kRed));
}

// A window not asked for a readable frame draws straight into itself. Where a present
// keeps the frame in the back buffer (SDL's window surface here), a moving square
// redraws only its old and new rectangles, and what the window shows is what a whole
// frame shows.
TEST(WindowRenderer, AWindowDrawnStraightRedrawsOnlyWhatMoved) {
  Log::Quiet(true);
  DummyVideo dummy;
  Runtime rt;
  rt.SetScreen(320, 240);
  SdlRenderer::WindowOptions o;
  o.forceSoftware = true;
  auto owned = SdlRenderer::CreateWindowed(rt, o);
  SdlRenderer* r = owned.get();
  rt.SetRenderer(std::move(owned));
  auto* cam = rt.CreateObject("cam")->AddComponent<Camera>();
  cam->transform().position({0, 0, -10});
  cam->backgroundColor(kBackground);
  cam->orthographicSize(1);
  auto* still = rt.CreateObject("still")->AddComponent<SpriteRenderer>();
  still->SetCircle(0.4f);
  still->color(kRed);
  auto* square = rt.CreateObject("square");
  auto* sprite = square->AddComponent<SpriteRenderer>();
  sprite->size({0.3f, 0.3f});
  // Partly transparent, so pixels left over from an earlier frame, or blended twice, would show in
  // the comparison.
  sprite->color({0.1f, 0.2f, 0.9f, 0.8f});
  rt.Step(1.0 / 60);
  // The first frame has no earlier one to build on, so it is drawn whole.
  EXPECT_TRUE(r->stats().wholeFrame);
  for (int i = 0; i < 6; ++i) {
    // Moves from x = -0.6 to 0.45 in six steps, passing over the circle, so the redrawn area also
    // has to restore part of an object that did not move.
    square->transform().position({-0.6f + 0.21f * float(i), 0.1f * float(i % 3), 0});
    square->transform().localEulerAngles({0, 0, 17.0f * float(i)});
    rt.Step(1.0 / 60);
    EXPECT_FALSE(r->stats().wholeFrame) << "frame " << i;
    // The limit is 19200 pixels. The square is 36 pixels wide, at most 51 across when turned, so
    // its old and new boxes together take about 5200.
    EXPECT_LT(r->stats().pixelsDrawn, 320 * 240 / 4) << "frame " << i;
    const auto shown = r->CaptureFrame();
    // The partial frame is captured first, since the whole redraw replaces it. RenderNow draws the
    // same state without another step, so the two must match exactly, with no tolerance.
    r->Invalidate();
    rt.RenderNow();
    ASSERT_EQ(shown->pixels(), r->CaptureFrame()->pixels()) << "frame " << i;
  }
}
