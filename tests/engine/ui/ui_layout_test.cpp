/*
 * Checks how UI rectangles under a canvas turn into screen pixels. The expected values are worked
 * out by hand from one scale, screen height / 1280, with y growing upwards from the bottom edge.
 * The fixture gives its tests a fresh runtime and canvas, and they hang nodes under it and compare
 * the rectangles or centres that UI reports. The last test builds its canvas inside a scene
 * instead, to see what a component finds in its Start.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

using namespace eng;

namespace {

struct UiLayout : ::testing::Test {
  Runtime rt;
  GameObject* canvas = nullptr;
  void SetUp() override {
    Log::Quiet(true);
    canvas = rt.CreateObject("canvas");
    canvas->AddComponent<Canvas>();
  }
  RectTransform* Node(const char* name, GameObject* parent, Vec2 size, Vec2 pos = {0, 0}) {
    auto* o = rt.CreateObject(name, &parent->transform());
    auto* r = o->AddComponent<RectTransform>();
    r->size(size);
    o->transform().localPosition({pos.x, pos.y, 0});
    return r;
  }
  // The fatal assert leaves only this helper, which keeps the reads of an empty optional below
  // from running; the calling test carries on.
  static void ExpectRect(std::optional<Rect> got, Rect want, const char* what) {
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(got->x, want.x, 0.01f) << what;
    EXPECT_NEAR(got->y, want.y, 0.01f) << what;
    EXPECT_NEAR(got->width, want.width, 0.01f) << what;
    EXPECT_NEAR(got->height, want.height, 0.01f) << what;
  }
};

}  // namespace

TEST_F(UiLayout, BaseSpaceMapsToTheScreenByHeightCentred) {
  struct Case {
    int w, h;
    float scale;  // H / 1280
  } screens[] = {{720, 1280, 1}, {1080, 1920, 1.5f}, {1080, 2400, 1.875f}, {1536, 2048, 1.6f}};
  for (const Case& s : screens) {
    rt.SetScreen(s.w, s.h);
    auto* r = Node("box", canvas, {100, 50}, {100, 200});
    // The position places the box's centre, so half its size comes off to reach the lower-left
    // corner. At 1080 × 1920, x is 540 + 50 × 1.5 = 615 and y is 960 + 175 × 1.5 = 1222.5.
    ExpectRect(UI::ScreenRectOf(r->gameObject()),
               {static_cast<float>(s.w) * 0.5f + (100 - 50) * s.scale, static_cast<float>(s.h) * 0.5f + (200 - 25) * s.scale,
                100 * s.scale, 50 * s.scale},
               "centre-anchored box");
    // The canvas rectangle is the whole screen in base pixels: narrower screens cut the sides.
    const Vec2 cs = canvas->GetComponent<Canvas>()->size();
    // Base height stays at 1280 while the width varies: 1080 × 2400 gives 1080 / 1.875 = 576.
    EXPECT_NEAR(cs.x, static_cast<float>(s.w) / s.scale, 0.01f);
    EXPECT_NEAR(cs.y, 1280, 0.01f);
    EXPECT_NEAR(canvas->GetComponent<RectTransform>()->size().x, cs.x, 0.01f);
    rt.DestroyImmediate(&r->gameObject());
  }
}

TEST_F(UiLayout, AnchorsPivotStretchScaleAndRotation) {
  rt.SetScreen(1080, 1920);  // 1.5 screen pixels per base pixel; canvas 720 × 1280
  const float s = 1.5f;
  // Top-left anchor and pivot, 10 in from the corner.
  auto* corner = Node("corner", canvas, {100, 50}, {10, -10});
  // With anchor and pivot both at the top, the box spans 10 to 60 base pixels below the screen's
  // top, so its lower edge is at 1920 - 90 = 1830.
  corner->anchors({0, 1}, {0, 1});
  corner->pivot({0, 1});
  ExpectRect(UI::ScreenRectOf(corner->gameObject()), {10 * s, 1920 - 60 * s, 100 * s, 50 * s}, "top-left");
  // Right-edge anchor with the pivot on the right.
  auto* right = Node("right", canvas, {40, 40});
  right->anchors({1, 0.5f}, {1, 0.5f});
  right->pivot({1, 0.5f});
  ExpectRect(UI::ScreenRectOf(right->gameObject()), {1080 - 40 * s, 960 - 20 * s, 40 * s, 40 * s}, "right edge");
  // Stretched inside a 200 × 100 parent, 10 in on each side.
  auto* parent = Node("parent", canvas, {200, 100}, {0, 0});
  auto* inset = Node("inset", &parent->gameObject(), {-20, -20});
  inset->Stretch();
  // Between stretched anchors the size is added to the parent's: 200 - 20 = 180 by 100 - 20 = 80.
  inset->size({-20, -20});
  ExpectRect(UI::ScreenRectOf(inset->gameObject()), {540 - 90 * s, 960 - 40 * s, 180 * s, 80 * s}, "stretch");
  EXPECT_EQ(inset->rectSize(), (Vec2{180, 80}));
  // A parent's scale carries over to its children's offsets and sizes.
  parent->transform().localScale({2, 2, 1});
  auto* child = Node("child", &parent->gameObject(), {10, 10}, {30, 0});
  ExpectRect(UI::ScreenRectOf(child->gameObject()), {540 + (60 - 10) * s, 960 - 10 * s, 20 * s, 20 * s}, "scaled");
  // A quarter turn of the parent swings the child's offset from +x to +y.
  parent->transform().localScale({1, 1, 1});
  // The scale is back to 1, so the offset is 30 base pixels again, or 45 on screen, now pointing
  // up: y = 1005.
  parent->transform().localEulerAngles({0, 0, 90});
  const auto c = UI::ScreenCenterOf(child->gameObject());
  ASSERT_TRUE(c.has_value());
  EXPECT_NEAR(c->x, 540, 0.01f);
  EXPECT_NEAR(c->y, 960 + 30 * s, 0.01f);
}

TEST_F(UiLayout, ScreenCenterOfOnlyForActiveObjectsUnderAnEnabledCanvas) {
  auto* box = Node("box", canvas, {10, 10}, {50, 0});
  auto* loose = rt.CreateObject("not under a canvas");
  ASSERT_TRUE(UI::ScreenCenterOf(box->gameObject()).has_value());
  // No screen is set here, so 360 relies on the runtime's initial one being 720 wide at scale 1.
  EXPECT_NEAR(UI::ScreenCenterOf(box->gameObject())->x, 360 + 50, 0.01f);
  EXPECT_FALSE(UI::ScreenCenterOf(*loose).has_value());
  box->gameObject().SetActive(false);
  EXPECT_FALSE(UI::ScreenCenterOf(box->gameObject()).has_value());
  // Active again, so that only the disabled canvas can account for the next empty result.
  box->gameObject().SetActive(true);
  canvas->GetComponent<Canvas>()->enabled(false);
  EXPECT_FALSE(UI::ScreenCenterOf(box->gameObject()).has_value());
}

TEST(UiScene, CanvasBuiltInASceneGetsItsScreenSizedRectangleBeforeAnythingStarts) {
  Log::Quiet(true);
  Runtime rt;
  rt.SetScreen(1080, 2400);
  // Negative start values make the checks at the end fail if Start never runs.
  Vec2 seenAtStart{-1, -1};
  struct Probe : Component {
    Vec2* out = nullptr;
    void Start() override {
      auto* canvas = Runtime::Get().Find("canvas");
      *out = canvas->GetComponent<RectTransform>()->size();
    }
  };
  rt.RegisterScene(0, "ui", [&] {
    auto* c = rt.CreateObject("canvas");
    c->AddComponent<Canvas>();
    // The pointer is set after AddComponent returns, so Start must not run before then.
    rt.CreateObject("probe", &c->transform())->AddComponent<Probe>()->out = &seenAtStart;
  });
  rt.LoadScene(0);
  rt.Step(1.0 / 60);
  // 1080 × 1280 / 2400 = 576.
  EXPECT_NEAR(seenAtStart.x, 1080 * 1280.0f / 2400, 0.01f);
  EXPECT_NEAR(seenAtStart.y, 1280, 0.01f);
}
