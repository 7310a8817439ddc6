#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "support/Recorder.h"

using eng::PointerEvent;
using eng::Runtime;
using ::testing::ElementsAre;

namespace {
constexpr double kDt = 1.0 / 60.0;

// A 720 x 1280 screen seen by a camera of size 6.4 at the origin: 100 pixels a unit,
// the screen centre (360, 640) on world (0, 0).
struct PointerTest : ::testing::Test {
  Journal j;
  Runtime rt;
  void SetUp() override {
    eng::Log::Quiet(true);
    auto* cam = rt.CreateObject("Main Camera");
    cam->tag("MainCamera");
    cam->transform().position({0, 0, -10});
    cam->AddComponent<eng::Camera>()->orthographicSize(6.4f);
  }
  eng::GameObject* Box(const std::string& name, eng::Vec3 at) {
    auto* o = rt.CreateObject(name);
    o->transform().position(at);
    o->AddComponent<eng::BoxCollider2D>();
    o->AddComponent<Recorder>(j, name)->logUpdates = false;
    return o;
  }
  void Event(PointerEvent::Type t, float x, float y, int finger = 0) {
    rt.input().Push({t, {x, y}, finger, true});
    rt.Step(kDt);
  }
};
}  // namespace

TEST_F(PointerTest, DownPicksTheColliderNearestTheCameraAndUpReachesItAnywhere) {
  Box("tile", {0, 0, 5});
  Box("card", {0.2f, 0, 0});
  rt.Step(kDt);
  j.Clear();
  Event(PointerEvent::Type::Down, 380, 640);  // world (0.2, 0): over both
  Event(PointerEvent::Type::Move, 700, 100);  // far away from both
  Event(PointerEvent::Type::Up, 700, 100);
  EXPECT_THAT(j.lines, ElementsAre("card.Down", "card.Up"));
}

TEST_F(PointerTest, HeldObjectGetsADragStepEveryFrameUntilRelease) {
  Box("card", {0, 0, 0})->GetComponent<Recorder>()->logDrags = true;
  rt.Step(kDt);
  j.Clear();
  Event(PointerEvent::Type::Down, 360, 640);
  rt.Step(kDt);
  rt.Step(kDt);
  Event(PointerEvent::Type::Up, 0, 0);
  rt.Step(kDt);
  EXPECT_THAT(j.lines, ElementsAre("card.Down", "card.Drag", "card.Drag", "card.Drag", "card.Up"));
}

TEST_F(PointerTest, PressOnNothingReachesNobodyAndAColliderBehindTheCameraIsSkipped) {
  Box("behind", {0, 0, -20});
  rt.Step(kDt);
  j.Clear();
  Event(PointerEvent::Type::Down, 360, 640);
  Event(PointerEvent::Type::Up, 360, 640);
  EXPECT_TRUE(j.lines.empty());
  EXPECT_TRUE(rt.input().mouseButtonUp());
}

TEST_F(PointerTest, WithMultiTouchOffOnlyTheFirstFingerActs) {
  Box("left", {-2, 0, 0});
  Box("right", {2, 0, 0});
  rt.Step(kDt);
  j.Clear();
  eng::Input::multiTouchEnabled(false);
  Event(PointerEvent::Type::Down, 160, 640, 0);  // world (-2, 0)
  Event(PointerEvent::Type::Down, 560, 640, 1);  // world (2, 0): ignored
  EXPECT_EQ(eng::Input::touchCount(), 1);
  Event(PointerEvent::Type::Up, 560, 640, 1);
  Event(PointerEvent::Type::Up, 160, 640, 0);
  EXPECT_THAT(j.lines, ElementsAre("left.Down", "left.Up"));
  EXPECT_EQ(eng::Input::touchCount(), 0);
}

TEST_F(PointerTest, ReleaseIsSeenOnlyInItsOwnFrame) {
  Event(PointerEvent::Type::Down, 10, 10);
  EXPECT_TRUE(eng::Input::GetMouseButton(0));
  EXPECT_EQ(eng::Input::touchCount(), 1);
  Event(PointerEvent::Type::Up, 10, 10);
  EXPECT_TRUE(eng::Input::GetMouseButtonUp(0));
  rt.Step(kDt);
  EXPECT_FALSE(eng::Input::GetMouseButtonUp(0));
  EXPECT_EQ(eng::Input::mousePosition(), (eng::Vec2{10, 10}));
}
