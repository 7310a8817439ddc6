/*
 * Checks how a camera's orthographic size and position are fitted to the screen and its safe area.
 * The expected values rest on three width-to-height ratios: B = 720 / 1280 = 0.5625 for the base
 * shape, S for the screen and A for the safe area; the size is then 6.4 * k. An untagged camera
 * follows the safe area but refits only when the screen size changes, while one tagged
 * BackgroundCamera uses S alone and is refitted each frame. Settings are made first, then a frame
 * runs, and the results are read back from the camera and its transform.
 */
#include "game/screen/CameraRatio.h"

#include "ScreenFixture.h"

namespace {

using CameraRatioTest = ScreenFixture;

struct CameraCase {
  const char* what;
  int w, h;
  eng::Rect safe;  // width 0: the full screen
  bool custom;     // use the component's own custom rectangle instead
  float size, x, y;
};

}  // namespace

TEST_F(CameraRatioTest, MainRuleWidensAndShiftsByTheSafeArea) {
  // The shift is the way from the screen's centre to the safe area's centre in pixels, times 1280
  // / screen height, divided by 100 for world units, with the sign turned round. For the left
  // inset the centres are 120 + 960 / 2 = 600 and 540, so x = (1280 / 1920) * -60 / 100 = -0.4.
  // There A = 0.5 is below B, so k = 0.5625 / 0.5 = 1.125 and the size is 7.2.
  const CameraCase cases[] = {
      {"base screen", 720, 1280, {}, false, 6.4f, 0, 0},
      {"base shape, larger", 1080, 1920, {}, false, 6.4f, 0, 0},
      {"tall phone: A = S < B, k = B / S", 1080, 2400, {}, false, 8.0f, 0, 0},
      {"100 px lost at the top: A >= S, k = B / S, camera up", 1080, 2340, {0, 0, 1080, 2240}, false, 7.8f, 0,
       (1280.0f / 2340.0f) * 50 / 100},
      {"tablet: A = S > B, k = A / S = 1", 1536, 2048, {}, false, 6.4f, 0, 0},
      {"custom (0, 70, 720, 1210): A > B and A >= S", 720, 1280, {}, true, 6.4f * (720.0f / 1210.0f) / 0.5625f, 0,
       -0.35f},
      {"narrow safe area on a wide screen: A < B and A < S, k = B / A", 1080, 1920, {0, 0, 900, 1920}, false,
       6.4f * 0.5625f / (900.0f / 1920.0f), (1280.0f / 1920.0f) * 90 / 100, 0},
      {"side insets on a tablet: A > B and A < S, k = S / A", 1536, 2048, {100, 0, 1336, 2048}, false,
       6.4f * 0.75f / (1336.0f / 2048.0f), 0, 0},
      {"left inset: the camera goes left, the world right", 1080, 1920, {120, 0, 960, 1920}, false,
       6.4f * 0.5625f / 0.5f, (1280.0f / 1920.0f) * (60 - 120) / 100, 0},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new runtime per row: a recorded screen size or a moved camera left from the row before
    // could hide a missing fit.
    eng::Runtime fresh;
    if (c.safe.width > 0) {
      fresh.SetScreen(c.w, c.h);
      fresh.SetSafeArea(c.safe);
    } else {
      fresh.SetScreen(c.w, c.h);
    }
    auto* o = fresh.CreateObject("Main Camera");
    o->transform().localPosition({0, 0, -10});
    auto* cam = o->AddComponent<eng::Camera>();
    auto* fit = o->AddComponent<CameraRatio>();
    fit->UseCustomSafeArea = c.custom;
    fresh.Step(1.0 / 60.0);
    EXPECT_NEAR(cam->orthographicSize(), c.size, 1e-4f);
    EXPECT_NEAR(o->transform().localPosition().x, c.x, 1e-5f);
    EXPECT_NEAR(o->transform().localPosition().y, c.y, 1e-5f);
    EXPECT_EQ(o->transform().localPosition().z, -10) << "z is left alone";
    EXPECT_EQ(fit->lastScreenWidth, float(c.w));
    EXPECT_EQ(fit->lastScreenHeight, float(c.h));
  }
}

TEST_F(CameraRatioTest, AtKOneTheShiftCentresTheWorldOnTheSafeArea) {
  // A safe area of exactly the base shape (A = B) keeps k = 1; the world origin then
  // lands on the safe rectangle's centre in screen pixels.
  Screen(1080, 2020, {0, 0, 1080, 1920});
  auto* fit = AddFittedCamera();
  Frame();
  ASSERT_EQ(CameraOf(fit).orthographicSize(), 6.4f);
  // The shift is 50 * (1280 / 2020) / 100 = 0.3168 units, and 12.8 units fill 2020 px, so it comes
  // to 50 px: 1010 - 50 = 960. The shift is not multiplied by k, so with k above 1 it would cover
  // fewer pixels; the exact check needs k = 1.
  const eng::Vec3 origin = CameraOf(fit).WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(origin.x, 540, 0.01f);
  EXPECT_NEAR(origin.y, 960, 0.01f);
}

TEST_F(CameraRatioTest, BackgroundRuleKeepsTheBaseWidthAndIgnoresTheSafeArea) {
  // The size is 6.4 * B / S on a screen narrower than the base and 6.4 otherwise. At 1080 x 2340
  // that is 7.8, and half the visible width is 7.8 * 1080 / 2340 = 3.6 units, as on the base
  // screen.
  struct Case {
    int w, h;
    float size;
  } cases[] = {{1080, 2400, 8.0f}, {720, 1280, 6.4f}, {1536, 2048, 6.4f}, {1080, 2340, 6.4f * 0.5625f / (1080.0f / 2340.0f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    eng::Runtime fresh;
    fresh.SetScreen(c.w, c.h);
    fresh.SetSafeArea({0, 0, float(c.w), float(c.h) - 100});  // ignored
    auto* o = fresh.CreateObject("Background Camera");
    o->tag("BackgroundCamera");
    // Off the origin, so that a reset to zero would show up as well as a shift.
    o->transform().localPosition({1, 2, -20});
    auto* cam = o->AddComponent<eng::Camera>();
    auto* fit = o->AddComponent<CameraRatio>();
    fresh.Step(1.0 / 60.0);
    EXPECT_TRUE(fit->isBackgroundCamera);
    EXPECT_NEAR(cam->orthographicSize(), c.size, 1e-4f);
    EXPECT_EQ(o->transform().localPosition(), (eng::Vec3{1, 2, -20})) << "the position is not touched";
    EXPECT_EQ(fit->lastScreenWidth, 0) << "a background camera records no size";
  }
}

TEST_F(CameraRatioTest, RefitsWhenTheScreenSizeChangesOnly) {
  Screen(720, 1280);
  auto* main = AddFittedCamera();
  auto* back = AddFittedCamera("BackgroundCamera");
  Frame();
  EXPECT_NEAR(CameraOf(main).orthographicSize(), 6.4f, 1e-5f);

  // A safe-area change at the same size is not seen by the main camera.
  rt.SetSafeArea({0, 0, 720, 1180});
  Frame();
  // A refit to the new area would give 6.4 * 1280 / 1180 = 6.94 here and y = 0.5 below, so either
  // check would notice it.
  EXPECT_NEAR(CameraOf(main).orthographicSize(), 6.4f, 1e-5f);
  EXPECT_NEAR(main->transform().localPosition().y, 0, 1e-6f);

  Screen(1080, 2400);  // a resized window
  Frame();
  EXPECT_NEAR(CameraOf(main).orthographicSize(), 8.0f, 1e-4f);
  EXPECT_NEAR(CameraOf(back).orthographicSize(), 8.0f, 1e-4f);
  EXPECT_EQ(main->lastScreenHeight, 2400);

  // The background camera is refitted every frame: an outside change is undone.
  CameraOf(back).orthographicSize(3);
  CameraOf(main).orthographicSize(3);
  Frame();
  EXPECT_NEAR(CameraOf(back).orthographicSize(), 8.0f, 1e-4f);
  EXPECT_EQ(CameraOf(main).orthographicSize(), 3) << "a main camera refits only on a size change";
}

TEST_F(CameraRatioTest, AnEmptySafeAreaStandsForTheWholeScreen) {
  // A zero rectangle has no ratio of its own (0 / 0). The result must equal the tall phone row of
  // the table, which never passes such a rectangle: there, width 0 means that no safe area is set.
  Screen(1080, 2400, {0, 0, 0, 0});
  auto* fit = AddFittedCamera();
  Frame();
  EXPECT_NEAR(CameraOf(fit).orthographicSize(), 8.0f, 1e-4f);
  EXPECT_NEAR(fit->transform().localPosition().y, 0, 1e-6f);
}
