/*
 * Checks which object a pointer hits and when a press and a release make a click. The fixture
 * stacks two images under one canvas and counts the clicks of the lower one's button. All tests
 * but the cancel one call UI directly, without stepping the runtime; the cancel test goes through
 * the input queue and needs a step for each event. UI remembers the pressed button between the
 * calls, so each press here is ended by a release or a cancel.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

using namespace eng;

namespace {

// 720 × 1280 screen (base pixels are pixels). Under the canvas:
//   panel (CanvasGroup) > below (Button + image, 200 × 200 at the centre)
//   group (CanvasGroup) > above (image, 100 × 100 at the centre, drawn later: on top)
struct UiInput : ::testing::Test {
  Runtime rt;
  Canvas* canvas = nullptr;
  CanvasGroup *panel = nullptr, *group = nullptr;
  GameObject *below = nullptr, *above = nullptr;
  Button* button = nullptr;
  int clicks = 0;
  const Vec2 centre{360, 640};

  // The panel is created before the group, and that order puts `above` over `below` where they
  // overlap. Swapping the two would change the hits that the tests expect.
  void SetUp() override {
    Log::Quiet(true);
    auto* c = rt.CreateObject("canvas");
    canvas = c->AddComponent<Canvas>();
    panel = Node("panel", c, {720, 1280})->AddComponent<CanvasGroup>();
    below = Node("below", &panel->gameObject(), {200, 200});
    below->AddComponent<UIImage>();
    button = below->AddComponent<Button>();
    button->onClick().AddListener([this] { ++clicks; });
    group = Node("group", c, {720, 1280})->AddComponent<CanvasGroup>();
    above = Node("above", &group->gameObject(), {100, 100});
    above->AddComponent<UIImage>();
  }
  // `pos` is the offset from the parent's centre in base pixels, with y up: under the canvas,
  // {250, 0} lands at (610, 640) on the screen.
  GameObject* Node(const char* name, GameObject* parent, Vec2 size, Vec2 pos = {0, 0}) {
    auto* o = rt.CreateObject(name, &parent->transform());
    o->AddComponent<RectTransform>()->size(size);
    o->transform().localPosition({pos.x, pos.y, 0});
    return o;
  }
  // The listener keeps a reference to `counter`, so that variable must outlive every tap on this
  // button.
  Button* ButtonAt(const char* name, Vec2 pos, int& counter) {
    auto* o = Node(name, &canvas->gameObject(), {50, 50}, pos);
    o->AddComponent<UIImage>();
    auto* b = o->AddComponent<Button>();
    b->onClick().AddListener([&counter] { ++counter; });
    return b;
  }
  void Tap(Vec2 p) {
    UI::PointerDown(p, rt);
    UI::PointerUp(p, rt);
  }
};

}  // namespace

TEST_F(UiInput, HitTestHonoursGroupsActivityTargetsAndButtonState) {
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* hit;  // null: nothing under the pointer, the world may pick
    int clicks;       // of the button below after a tap at the centre
  } cases[] = {
      {"as built: the later sibling is on top", [] {}, "above", 0},
      {"group stops blocking raycasts", [&] { group->blocksRaycasts(false); }, "below", 1},
      {"disabled group has no effect", [&] { group->blocksRaycasts(false), group->enabled(false); }, "above", 0},
      {"group at alpha 0 still blocks", [&] { group->alpha(0); }, "above", 0},
      {"top image inactive", [&] { above->SetActive(false); }, "below", 1},
      {"top image's parent inactive", [&] { group->gameObject().SetActive(false); }, "below", 1},
      {"top image not a raycast target", [&] { above->GetComponent<UIImage>()->raycastTarget(false); }, "below", 1},
      {"top image disabled", [&] { above->GetComponent<UIImage>()->enabled(false); }, "below", 1},
      {"disabled button still blocks but takes no tap",
       [&] { above->SetActive(false), button->enabled(false); }, "below", 0},
      {"button not interactable", [&] { above->SetActive(false), button->interactable(false); }, "below", 0},
      {"button under a non-interactable group",
       [&] { above->SetActive(false), panel->interactable(false); }, "below", 0},
      {"both groups let raycasts through",
       [&] { group->blocksRaycasts(false), panel->blocksRaycasts(false); }, nullptr, 0},
      {"canvas disabled", [&] { canvas->enabled(false); }, nullptr, 0},
      {"canvas object inactive", [&] { canvas->gameObject().SetActive(false); }, nullptr, 0},
  };
  // All cases share one fixture, so whatever a case changes has to be put back at the top of the
  // loop. A new case that touches something else needs its own reset there, or it leaks into the
  // cases after it.
  for (const Case& c : cases) {
    // Back to the built state.
    group->blocksRaycasts(true), group->enabled(true), group->alpha(1), group->gameObject().SetActive(true);
    panel->blocksRaycasts(true), panel->interactable(true);
    above->SetActive(true);
    above->GetComponent<UIImage>()->raycastTarget(true), above->GetComponent<UIImage>()->enabled(true);
    button->enabled(true), button->interactable(true);
    canvas->enabled(true), canvas->gameObject().SetActive(true);
    clicks = 0;
    c.change();

    GameObject* hit = UI::Raycast(centre, rt);
    // No hit is turned into "(none)" on both sides, so a null is never read as a name.
    EXPECT_EQ(hit ? hit->name() : std::string("(none)"), c.hit ? c.hit : "(none)") << c.what;
    // The result tells whether the UI took the pointer, not whether a click will follow: over the
    // disabled button it is true while `clicks` stays 0.
    EXPECT_EQ(UI::PointerDown(centre, rt), c.hit != nullptr) << c.what;
    UI::PointerUp(centre, rt);
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
}

TEST_F(UiInput, PointsOutsideEveryRectangleAreNotTaken) {
  above->SetActive(false);
  // `below` spans 260 to 460 across and 540 to 740 up, so x = 461 and y = 539 miss it by one
  // pixel. The panel and the group fill the screen but carry no graphic, so they take none of
  // these points.
  const Vec2 points[] = {{360 + 101, 640}, {360, 640 - 101}, {5, 5}, {715, 1275}};
  for (Vec2 p : points) {
    EXPECT_EQ(UI::Raycast(p, rt), nullptr) << p.x << "," << p.y;
    EXPECT_FALSE(UI::PointerDown(p, rt));
    UI::PointerUp(p, rt);
  }
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiInput, ATapIsAPressAndAReleaseOverTheSameButton) {
  above->SetActive(false);
  int other = 0;
  ButtonAt("other", {250, 0}, other);
  // The other button spans 585 to 635 across, well clear of the right edge of `below` at 460.
  const Vec2 otherPos{360 + 250, 640};
  struct Case {
    const char* what;
    std::function<void()> between;  // after the press on `below`
    Vec2 release;
    int clicks, otherClicks;
  } cases[] = {
      {"press and release on it", [] {}, centre, 1, 0},
      {"slide off to another button", [] {}, otherPos, 0, 0},
      {"released outside everything", [] {}, {20, 20}, 0, 0},
      {"disabled before the release", [&] { button->enabled(false); }, centre, 0, 0},
      {"made non-interactable before the release", [&] { button->interactable(false); }, centre, 0, 0},
      {"deactivated before the release", [&] { below->SetActive(false); }, centre, 0, 0},
      {"a cover appears before the release", [&] { above->SetActive(true); }, centre, 0, 0},
  };
  for (const Case& c : cases) {
    // The cover has to be off before the press, or it would take the pointer and no button would
    // be pressed.
    button->enabled(true), button->interactable(true), below->SetActive(true), above->SetActive(false);
    clicks = other = 0;
    EXPECT_TRUE(UI::PointerDown(centre, rt)) << c.what;
    EXPECT_EQ(UI::PressedButton(), button) << c.what;
    c.between();
    // The release looks again at what is under the pointer and at the button's state. A click
    // needs the pressed button to be still active, enabled, interactable and uncovered; the press
    // is forgotten in either case.
    UI::PointerUp(c.release, rt);
    EXPECT_EQ(clicks, c.clicks) << c.what;
    EXPECT_EQ(other, c.otherClicks) << c.what;
    EXPECT_EQ(UI::PressedButton(), nullptr) << c.what;
  }
  // A release with no press before it does nothing.
  UI::PointerUp(otherPos, rt);
  EXPECT_EQ(other, 0);
}

TEST_F(UiInput, ACancelledPressFiresNothing) {
  above->SetActive(false);
  // Events only reach the UI when the runtime steps, so each push is followed by one frame; the
  // checks can then read the result at once.
  auto push = [&](PointerEvent::Type t, int finger) {
    rt.input().Push({t, centre, finger, true});
    rt.Step(1.0 / 60);
  };
  push(PointerEvent::Type::Down, 0);
  ASSERT_EQ(UI::PressedButton(), button);
  push(PointerEvent::Type::Cancel, 0);
  EXPECT_EQ(UI::PressedButton(), nullptr);
  push(PointerEvent::Type::Up, 0);  // the platform's late release of the same finger
  EXPECT_EQ(clicks, 0);
  push(PointerEvent::Type::Down, 0);
  push(PointerEvent::Type::Up, 0);
  EXPECT_EQ(clicks, 1) << "the next tap clicks";
}

TEST_F(UiInput, AChildGraphicPressesTheNearestEnabledButtonAbove) {
  above->SetActive(false);
  auto* label = Node("label", below, {200, 40});
  label->AddComponent<UIText>()->text("Skip");
  Tap(centre);
  // The raycast returns the graphic that was hit, not the button that takes the press: the label
  // is on top, yet the click counted on its parent.
  EXPECT_EQ(UI::Raycast(centre, rt), label);
  EXPECT_EQ(clicks, 1);
  // A disabled button on the child passes the press on to the enabled one above it.
  int inner = 0;
  auto* b = label->AddComponent<Button>();
  b->onClick().AddListener([&] { ++inner; });
  Tap(centre);
  // With an enabled button of its own the label takes the tap alone: `inner` rises to 1 and
  // `clicks` stays at 1, so one tap does not fire both buttons.
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(clicks, 1);
  b->enabled(false);
  Tap(centre);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiInput, HigherSortingCanvasIsOnTopWhateverTheCreationOrder) {
  above->SetActive(false);
  auto* back = rt.CreateObject("back canvas");
  // An order of -1 puts this canvas behind the fixture's, although it was created later.
  back->AddComponent<Canvas>()->sortingOrder(-1);
  auto* backImage = Node("back image", back, {720, 1280});
  backImage->AddComponent<UIImage>();
  EXPECT_EQ(UI::Raycast(centre, rt), below);
  // The front canvas has no graphic at (20, 20), so the ray goes on to the canvas behind it.
  EXPECT_EQ(UI::Raycast({20, 20}, rt), backImage);
  // -2 is below the other canvas's -1, which swaps the two: the full-screen image now covers
  // `below`.
  canvas->sortingOrder(-2);
  EXPECT_EQ(UI::Raycast(centre, rt), backImage);
}

TEST_F(UiInput, AThrowingListenerIsLoggedAndTheNextTapStillWorks) {
  above->SetActive(false);
  // The counting listener from SetUp was added first and still runs. The exception must not get
  // out of PointerUp, or Tap would throw and end the test before its checks.
  button->onClick().AddListener([] { throw std::runtime_error("boom"); });
  // The count may already hold earlier errors, so the test compares with this starting value.
  const size_t errors = Log::ErrorCount();
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  Tap(centre);
  EXPECT_EQ(clicks, 2);
}
