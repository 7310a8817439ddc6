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

// A touch the platform takes away (a system gesture, a call, focus lost) ends as a cancel:
// the held object hears it instead of a release, no release is seen by the frame, and the
// finger's own late release, which a platform may still send, is swallowed.
TEST_F(PointerTest, ACancelEndsThePressOverNothingAndSwallowsTheLateRelease) {
  Box("left", {-2, 0, 0});
  rt.Step(kDt);
  eng::Input::multiTouchEnabled(false);
  struct Case {
    const char* what;
    int cancelFinger;
    std::vector<std::string> lines;
    int touchesLeft;
  } cases[] = {
      {"the acting finger", 0, {"left.Down", "left.Cancel"}, 1},
      {"every finger", PointerEvent::AllFingers, {"left.Down", "left.Cancel"}, 0},
      {"a finger not down", 7, {"left.Down", "left.Up"}, 1},
  };
  for (const Case& c : cases) {
    j.Clear();
    Event(PointerEvent::Type::Down, 160, 640, 0);  // world (-2, 0)
    Event(PointerEvent::Type::Down, 560, 640, 1);  // a second finger, not acting
    Event(PointerEvent::Type::Cancel, 0, 0, c.cancelFinger);
    EXPECT_FALSE(eng::Input::GetMouseButtonUp(0)) << c.what;
    EXPECT_EQ(eng::Input::GetMouseButton(0), c.cancelFinger == 7) << c.what;
    EXPECT_EQ(eng::Input::touchCount(), c.touchesLeft) << c.what;
    EXPECT_EQ(eng::Input::mousePosition(), (eng::Vec2{160, 640})) << c.what << ": a cancel moves no pointer";
    Event(PointerEvent::Type::Up, 160, 640, 0);
    Event(PointerEvent::Type::Up, 560, 640, 1);
    EXPECT_EQ(j.lines, c.lines) << c.what;
    EXPECT_EQ(eng::Input::touchCount(), 0) << c.what;
  }
  // A swallowed release is swallowed once: the finger's next press and release act.
  j.Clear();
  Event(PointerEvent::Type::Down, 160, 640, 0);
  Event(PointerEvent::Type::Cancel, 0, 0, 0);
  Event(PointerEvent::Type::Down, 160, 640, 0);
  Event(PointerEvent::Type::Up, 160, 640, 0);
  EXPECT_THAT(j.lines, ElementsAre("left.Down", "left.Cancel", "left.Down", "left.Up"));
  EXPECT_TRUE(eng::Input::GetMouseButtonUp(0));
}
