/*
 * Checks how an orthographic Camera converts between screen, viewport and world coordinates, and
 * how cameras are chosen and ordered. The conversion tests share a fixture whose camera sits under
 * a moved parent, so code that used the local position would give wrong points. The remaining
 * tests build their own runtime and rely on creation order to decide between equal candidates.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"

using eng::Camera;
using eng::Runtime;
using eng::Vec3;

namespace {

// A camera fitted like the game's on a tall phone: size 8 on 1080 × 2400, its object
// moved under a parent so the world position differs from the local one.
struct FittedCamera : ::testing::Test {
  Runtime rt;
  Camera* cam = nullptr;
  void SetUp() override {
    eng::Log::Quiet(true);
    rt.SetScreen(1080, 2400);
    auto* rig = rt.CreateObject("rig");
    rig->transform().position({1, 2, 0});
    auto* o = rt.CreateObject("Main Camera", &rig->transform());
    o->tag("MainCamera");
    o->transform().localPosition({0.25f, 0.5f, -10});
    cam = o->AddComponent<Camera>();
    cam->orthographicSize(8);
  }
};

void ExpectNear(Vec3 a, Vec3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

TEST_F(FittedCamera, ScreenPointsMapToTheViewCentredOnTheCameraAtTwoSizeUnitsHigh) {
  // 16 world units over 2400 pixels; the camera's world position is (1.25, 2.5, -10).
  const float upp = 16.0f / 2400.0f;
  // Screen z is the distance in front of the camera, so world z is -10 + z, and 15 gives 5. One
  // pixel is 16 / 2400 = 0.00667 units, so 95 pixels above the centre are 0.633 units above 2.5.
  struct Case {
    Vec3 screen, world;
  } cases[] = {
      {{540, 1200, 10}, {1.25f, 2.5f, 0}},                        // centre, 10 in front
      {{0, 0, 0}, {1.25f - 540 * upp, 2.5f - 8, -10}},            // bottom-left corner
      {{1080, 2400, 15}, {1.25f + 540 * upp, 2.5f + 8, 5}},       // top-right corner
      {{540, 1200 + 95, 10}, {1.25f, 2.5f + 95 * upp, 0}},        // 95 pixels above the centre
  };
  for (const Case& c : cases) {
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-4f, "screen to world");
    // The tolerance is in pixels here: 0.01 pixel is about 0.00007 units, close to the accuracy
    // asked of the world points.
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f, "world to screen");
  }
}

TEST_F(FittedCamera, ScreenWorldViewportRoundTrips) {
  // The last point lies off the screen and must not be clamped: its viewport position is about
  // (-0.037, 1.083).
  const Vec3 screens[] = {{0, 0, 0}, {1080, 2400, 3}, {123.5f, 2000, 9}, {-40, 2600, 1}};
  for (Vec3 s : screens) {
    const Vec3 w = cam->ScreenToWorldPoint(s);
    ExpectNear(cam->WorldToScreenPoint(w), s, 1e-2f, "screen round trip");
    const Vec3 v = cam->WorldToViewportPoint(w);
    EXPECT_NEAR(v.x, s.x / 1080.0f, 1e-5f);
    EXPECT_NEAR(v.y, s.y / 2400.0f, 1e-5f);
    ExpectNear(cam->ViewportToWorldPoint(v), w, 1e-4f, "viewport round trip");
  }
}

TEST_F(FittedCamera, ViewportCornersAndCentre) {
  // Half the width is 540 pixels of 0.00667 units, so 3.6 units, against 8 units for half the
  // height.
  const float halfW = 540 * 16.0f / 2400.0f;
  struct Case {
    Vec3 world;
    float vx, vy;
  } cases[] = {{{1.25f, 2.5f, 0}, 0.5f, 0.5f},
               {{1.25f - halfW, 2.5f - 8, 0}, 0, 0},
               {{1.25f + halfW, 2.5f + 8, 0}, 1, 1},
               {{1.25f, 2.5f + 4, 0}, 0.5f, 0.75f}};
  for (const Case& c : cases) {
    const Vec3 v = cam->WorldToViewportPoint(c.world);
    EXPECT_NEAR(v.x, c.vx, 1e-5f);
    EXPECT_NEAR(v.y, c.vy, 1e-5f);
    EXPECT_NEAR(v.z, 10, 1e-5f);  // distance in front of the camera at z = -10
  }
}

TEST_F(FittedCamera, RefittingSizeAndScreenChangesTheConversion) {
  rt.SetScreen(720, 1280);
  cam->orthographicSize(6.4f);
  cam->transform().localPosition({0, 0, -10});
  // Now 12.8 units cover 1280 pixels, 0.01 each, so half the width is 360 * 0.01 = 3.6. The camera
  // sits at its parent's (1, 2), which puts the top-right corner at (4.6, 8.4).
  ExpectNear(cam->ScreenToWorldPoint({720, 1280, 10}), {1 + 3.6f, 2 + 6.4f, 0}, 1e-4f, "refitted");
  EXPECT_NEAR(cam->unitsPerPixel(), 0.01f, 1e-7f);
}

TEST(CameraMain, FirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  eng::Log::Quiet(true);
  Runtime rt;
  auto make = [&](const char* name, const char* tag) {
    auto* o = rt.CreateObject(name);
    o->tag(tag);
    return o->AddComponent<Camera>();
  };
  EXPECT_EQ(Camera::main(rt), nullptr);
  // The three unsuitable cameras are created before the wanted one, so each would win if its flaw
  // were ignored. The later one may only be returned once the wanted one is disabled.
  Camera* untagged = make("untagged", "Untagged");
  Camera* disabled = make("disabled", "MainCamera");
  Camera* inactive = make("inactive", "MainCamera");
  Camera* wanted = make("wanted", "MainCamera");
  Camera* later = make("later", "MainCamera");
  disabled->enabled(false);
  inactive->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(rt), wanted);
  EXPECT_EQ(Camera::main(), wanted);  // through the current runtime
  wanted->enabled(false);
  EXPECT_EQ(Camera::main(rt), later);
  (void)untagged;
}

TEST(CameraOrder, AllCamerasSortByDepthThenCreation) {
  eng::Log::Quiet(true);
  Runtime rt;
  auto make = [&](float depth) {
    auto* c = rt.CreateObject("cam")->AddComponent<Camera>();
    c->depth(depth);
    return c;
  };
  Camera* a = make(2);
  Camera* b = make(-1);
  Camera* c = make(2);
  Camera* off = make(0);
  off->enabled(false);
  // The two cameras at depth 2 keep their creation order. The disabled one at depth 0 would stand
  // between b and a if it were listed.
  EXPECT_EQ(Camera::allCameras(rt), (std::vector<Camera*>{b, a, c}));
}
