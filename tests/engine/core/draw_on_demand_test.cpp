#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelDensity.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/time/Co.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

using namespace eng;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr double kNever = std::numeric_limits<double>::infinity();

// Slides its object right for a number of frames from its own frame step, as the
// game's cards and hand move.
struct Slider : Component {
  int framesLeft = 0;
  void Update() override {
    if (framesLeft <= 0) return;
    --framesLeft;
    const Vec3 p = transform().position();
    transform().position({p.x + 0.01f, p.y, p.z});
  }
};

struct Waiter : Component {
  int resumed = 0;
  uint64_t resumedOnFrame = 0;
  Co WaitThenColour(double s, SpriteRenderer* sprite) {
    co_await eng::wait(s);
    ++resumed;
    resumedOnFrame = Time::frameCount();
    sprite->color({0, 1, 0, 1});
  }
  Co EveryFrame() {
    for (;;) co_await eng::nextFrame();
  }
};

// A small scene with one of everything that is drawn: a camera, a sprite, a world text,
// a canvas with an image, a text and a group. The window's rule is on: a frame is drawn
// only when its picture may have changed.
struct Picture {
  Runtime rt;
  GameObject* camObj = nullptr;
  Camera* cam = nullptr;
  GameObject* spriteObj = nullptr;
  SpriteRenderer* sprite = nullptr;
  TextMesh* label = nullptr;
  GameObject* uiObj = nullptr;
  UIImage* image = nullptr;
  UIText* text = nullptr;
  CanvasGroup* group = nullptr;
  RectTransform* rect = nullptr;
  Slider* slider = nullptr;
  Waiter* waiter = nullptr;

  Picture() {
    Log::Quiet(true);
    rt.SetScreen(64, 48);
    rt.SetRenderer(SdlRenderer::CreateOffscreen(rt));
    rt.drawOnDemand = true;
    camObj = rt.CreateObject("Main Camera");
    camObj->tag("MainCamera");
    camObj->transform().position({0, 0, -10});
    cam = camObj->AddComponent<Camera>();
    cam->orthographicSize(1);
    spriteObj = rt.CreateObject("sprite");
    sprite = spriteObj->AddComponent<SpriteRenderer>();
    sprite->SetRect({0.5f, 0.5f});
    slider = spriteObj->AddComponent<Slider>();
    waiter = spriteObj->AddComponent<Waiter>();
    auto* labelObj = rt.CreateObject("label");
    label = labelObj->AddComponent<TextMesh>();
    label->text("7");
    auto* canvasObj = rt.CreateObject("Canvas");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();
    uiObj = rt.CreateObject("panel", &canvasObj->transform());
    rect = uiObj->AddComponent<RectTransform>();
    group = uiObj->AddComponent<CanvasGroup>();
    image = uiObj->AddComponent<UIImage>();
    auto* textObj = rt.CreateObject("caption", &uiObj->transform());
    textObj->AddComponent<RectTransform>();
    text = textObj->AddComponent<UIText>();
    text->text("hi");
    Settle();
  }
  // Frames until the runtime has nothing left to do.
  void Settle() {
    for (int i = 0; i < 10 && rt.SecondsUntilNextFrame() == 0; ++i) rt.Step(kDt);
    ASSERT_EQ(rt.SecondsUntilNextFrame(), kNever) << "the scene does not come to rest";
  }
  // Steps `frames` frames and returns how many of them were drawn.
  int Drawn(int frames) {
    const uint64_t before = rt.FramesDrawn();
    for (int i = 0; i < frames; ++i) rt.Step(kDt);
    return int(rt.FramesDrawn() - before);
  }
};

struct DrawOnDemand : ::testing::Test, Picture {};

struct Change {
  const char* what;
  std::function<void(Picture&)> apply;
};

// Each change of something drawn is drawn on the next frame; the same value written
// again (as frame steps often do) is not; and the runtime comes to rest after it.
TEST(DrawOnDemandChanges, EveryDrawnChangeIsDrawnOnceAndARepeatedWriteIsNot) {
  const std::vector<Change> changes = {
      {"position", [](Picture& f) { f.spriteObj->transform().position({0.3f, 0, 0}); }},
      {"local scale", [](Picture& f) { f.spriteObj->transform().localScale({2, 2, 1}); }},
      {"turn", [](Picture& f) { f.spriteObj->transform().localEulerAngles({0, 0, 30}); }},
      {"parent", [](Picture& f) { f.spriteObj->transform().SetParent(&f.camObj->transform()); }},
      {"sprite colour", [](Picture& f) { f.sprite->color({1, 0, 0, 1}); }},
      {"sprite alpha", [](Picture& f) { f.sprite->alpha(0.5f); }},
      {"sprite size", [](Picture& f) { f.sprite->size({0.2f, 0.2f}); }},
      {"sprite shape", [](Picture& f) { f.sprite->SetCircle(0.4f); }},
      {"sorting order", [](Picture& f) { f.sprite->sortingOrder(3); }},
      {"world text", [](Picture& f) { f.label->text("8"); }},
      {"world text colour", [](Picture& f) { f.label->color({0, 0, 1, 1}); }},
      {"UI image colour", [](Picture& f) { f.image->color({0, 1, 1, 1}); }},
      {"UI text", [](Picture& f) { f.text->text("ho"); }},
      {"UI font size", [](Picture& f) { f.text->fontSize(20); }},
      {"group alpha", [](Picture& f) { f.group->alpha(0.25f); }},
      {"rectangle size", [](Picture& f) { f.rect->size({10, 20}); }},
      {"rectangle anchors", [](Picture& f) { f.rect->anchors({0, 0}, {1, 1}); }},
      {"camera size", [](Picture& f) { f.cam->orthographicSize(2); }},
      {"camera background", [](Picture& f) { f.cam->backgroundColor({1, 1, 0, 1}); }},
      {"layer", [](Picture& f) { f.spriteObj->layer(4); }},
      {"object off", [](Picture& f) { f.spriteObj->SetActive(false); }},
      {"renderer off", [](Picture& f) { f.sprite->enabled(false); }},
      {"screen", [](Picture& f) { f.rt.SetScreen(48, 64); }},
      {"safe area", [](Picture& f) { f.rt.SetSafeArea(Rect(0, 4, 64, 40)); }},
  };
  for (const Change& c : changes) {
    Picture p;
    ASSERT_EQ(p.Drawn(5), 0) << c.what << ": a still scene is drawn";
    c.apply(p);
    EXPECT_TRUE(p.rt.RedrawWanted()) << c.what;
    EXPECT_EQ(p.rt.SecondsUntilNextFrame(), 0) << c.what;
    EXPECT_EQ(p.Drawn(1), 1) << c.what << ": the change is not drawn";
    c.apply(p);  // the same value again
    EXPECT_EQ(p.Drawn(3), 0) << c.what << ": a write of the same value is drawn";
    EXPECT_EQ(p.rt.SecondsUntilNextFrame(), kNever) << c.what << ": the runtime does not come to rest";
  }
}

TEST_F(DrawOnDemand, ObjectsAndComponentsComingAndGoingAreDrawn) {
  const std::vector<Change> changes = {
      {"new object", [](Picture& f) { f.rt.CreateObject("more")->AddComponent<SpriteRenderer>(); }},
      {"new component", [](Picture& f) { f.camObj->AddComponent<SpriteRenderer>(); }},
      {"destroy", [](Picture& f) { f.rt.Destroy(f.spriteObj); }},
      {"destroy a component", [](Picture& f) { f.rt.DestroyComponent(f.label); }},
  };
  for (const Change& c : changes) {
    ASSERT_EQ(Drawn(3), 0) << c.what;
    c.apply(*this);
    EXPECT_EQ(Drawn(1), 1) << c.what;
    Settle();
  }
}

// Motion from a frame step gets every frame while it moves, and the runtime rests one
// frame after the last move.
TEST_F(DrawOnDemand, MotionFromFrameStepsIsDrawnEveryFrameUntilItStops) {
  slider->framesLeft = 20;
  rt.RequestFrame();  // what set the flag (a tap, a sequence) asked for the frame
  EXPECT_EQ(rt.SecondsUntilNextFrame(), 0);
  EXPECT_EQ(Drawn(20), 20);
  EXPECT_EQ(rt.SecondsUntilNextFrame(), 0) << "the frame after the last move still runs";
  EXPECT_EQ(Drawn(1), 0);
  EXPECT_EQ(rt.SecondsUntilNextFrame(), kNever);
}

TEST_F(DrawOnDemand, PointerPressesAreDrawnAndMovesOnlyStepped) {
  rt.input().Push({PointerEvent::Type::Move, {10, 10}, 0, false});
  EXPECT_EQ(rt.SecondsUntilNextFrame(), 0);
  EXPECT_EQ(Drawn(1), 0) << "a move over a still scene changes nothing drawn";
  rt.input().Push({PointerEvent::Type::Down, {10, 10}, 0, false});
  EXPECT_EQ(Drawn(1), 1);
  rt.input().Push({PointerEvent::Type::Up, {10, 10}, 0, false});
  EXPECT_EQ(Drawn(1), 1);
  Settle();
}

// A running tween keeps frames coming and every one drawn; once it ends the runtime rests.
TEST_F(DrawOnDemand, ATweenIsDrawnEveryFrameWhileItRuns) {
  tween::Scale(spriteObj->transform(), 2.0f, 0.25f);
  EXPECT_EQ(rt.SecondsUntilNextFrame(), 0);
  int frames = 0;
  while (rt.tweens().Count() > 0 && frames < 100) {
    EXPECT_EQ(Drawn(1), 1) << "frame " << frames << " of the tween";
    ++frames;
  }
  EXPECT_EQ(frames, 15);
  Settle();
  EXPECT_EQ(Drawn(30), 0);
}

// A timed wait wakes the runtime at its time; a host that sleeps exactly that long and
// then steps once sees the sequence resume on that one frame, as the game's timing
// expects, and the change it makes drawn.
TEST_F(DrawOnDemand, ATimedWaitWakesTheHostAtItsTimeAndResumesOnThatFrame) {
  for (float scale : {1.0f, 0.5f}) {
    rt.clock().timeScale = scale;
    waiter->resumed = 0;
    waiter->StartCoroutine(waiter->WaitThenColour(0.75, sprite));
    const double start = rt.clock().time;
    const double sleep = rt.SecondsUntilNextFrame();
    EXPECT_NEAR(sleep, 0.75 / scale, 1e-6) << "scale " << scale;
    const uint64_t frame = rt.clock().frameCount;
    const uint64_t drawn = rt.FramesDrawn();
    rt.Step(sleep);
    EXPECT_EQ(waiter->resumed, 1) << "scale " << scale;
    EXPECT_EQ(waiter->resumedOnFrame, frame + 1);
    EXPECT_GE(rt.clock().time, start + 0.75 - 1e-7);
    EXPECT_EQ(rt.FramesDrawn(), drawn + 1) << "the colour it set is drawn";
    sprite->color(Color::White());
    Settle();
  }
}

TEST_F(DrawOnDemand, PendingWorkKeepsTheRuntimeAwakeOrWakesItLater) {
  // A delayed destroy wakes it at the delay.
  rt.Destroy(spriteObj, 2.0f);
  EXPECT_NEAR(rt.SecondsUntilNextFrame(), 2.0, 1e-6);
  rt.Step(1.0);
  EXPECT_NEAR(rt.SecondsUntilNextFrame(), 1.0, 1e-6);
  rt.Step(1.0);
  EXPECT_TRUE(spriteObj == nullptr || rt.Find("sprite") == nullptr);
  Settle();
  // A sequence that waits for the next frame asks for every frame, and only draws what changes.
  auto* w = rt.Find("Main Camera")->AddComponent<Waiter>();
  rt.Step(kDt);
  const CoHandle h = w->StartCoroutine(w->EveryFrame());
  EXPECT_EQ(rt.SecondsUntilNextFrame(), 0);
  EXPECT_EQ(Drawn(10), 0);
  EXPECT_EQ(rt.SecondsUntilNextFrame(), 0);
  w->StopCoroutine(h);
  Settle();
  // With time stopped no wait can end: only an outside event wakes it.
  rt.clock().timeScale = 0;
  auto* w2 = rt.Find("Main Camera")->AddComponent<Waiter>();
  rt.Step(kDt);
  w2->StartCoroutine(w2->WaitThenColour(1.0, rt.Find("Main Camera")->AddComponent<SpriteRenderer>()));
  rt.Step(kDt);
  EXPECT_EQ(rt.SecondsUntilNextFrame(), kNever);
  // ... but a sequence waiting for the next frame still gets it.
  w2->StartCoroutine(w2->EveryFrame());
  EXPECT_EQ(rt.SecondsUntilNextFrame(), 0);
  rt.Step(kDt);
  EXPECT_EQ(rt.SecondsUntilNextFrame(), 0);
}

// What the runtime keeps showing when it skips a frame is what a full draw would show.
TEST_F(DrawOnDemand, ASkippedFrameShowsWhatAFullDrawWould) {
  auto* r = static_cast<SdlRenderer*>(rt.renderer());
  slider->framesLeft = 5;
  rt.RequestFrame();
  for (int i = 0; i < 12; ++i) {
    rt.Step(kDt);
    if (i == 8) sprite->color({0.2f, 0.9f, 0.4f, 1});
    rt.Step(kDt);
    const auto kept = r->CaptureFrame();
    rt.RenderNow();
    const auto full = r->CaptureFrame();
    ASSERT_EQ(kept->pixels(), full->pixels()) << "frame " << i;
  }
}

TEST(PixelDensity, MapsWindowUnitsToDrawablePixelsFromTheBottomLeft) {
  struct Case {
    PixelDensity d;
    Vec2 window;
    Vec2 screen;
  };
  const std::vector<Case> cases = {
      {{540, 960, 540, 960}, {0, 0}, {0, 960}},        // one pixel a unit
      {{540, 960, 1080, 1920}, {0, 0}, {0, 1920}},     // a 2× screen: the top left
      {{540, 960, 1080, 1920}, {540, 960}, {1080, 0}}, // the bottom right
      {{540, 960, 1080, 1920}, {100, 200}, {200, 1520}},
      {{400, 300, 600, 450}, {10, 30}, {15, 405}},     // 1.5×
  };
  for (const Case& c : cases) {
    const Vec2 s = c.d.ToScreen(c.window.x, c.window.y);
    EXPECT_FLOAT_EQ(s.x, c.screen.x) << c.window.x << "," << c.window.y;
    EXPECT_FLOAT_EQ(s.y, c.screen.y) << c.window.x << "," << c.window.y;
  }
  const PixelDensity two = PixelDensity::ForScale(375, 667, 2);
  EXPECT_EQ(two.drawableW, 750);
  EXPECT_EQ(two.drawableH, 1334);
  const PixelDensity odd = PixelDensity::ForScale(375, 667, 1.5f);
  EXPECT_EQ(odd.drawableW, 563);  // rounded to whole pixels
  EXPECT_EQ(odd.drawableH, 1001);
  for (float bad : {0.0f, -2.0f, std::nanf("")}) {
    const PixelDensity d = PixelDensity::ForScale(10, 20, bad);
    EXPECT_EQ(d.drawableW, 10) << bad;
    EXPECT_EQ(d.drawableH, 20) << bad;
  }
}

}  // namespace
