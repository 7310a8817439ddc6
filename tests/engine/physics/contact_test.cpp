/*
 * Runs small scenes through the runtime and checks which contact events the physics reports and
 * which point queries hit. Each scene is made with Box, which attaches a Recorder writing
 * "name.Event other" lines into the shared journal. A test then moves, disables or destroys
 * something, steps the runtime and reads the journal. Contacts are looked for after a Step, while
 * point queries are made without one. Clearing the journal between phases keeps set-up lines out
 * of the later checks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Recorder.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Log.h"

using eng::Runtime;
using ::testing::ElementsAre;

namespace {
constexpr double kDt = 1.0 / 60.0;

struct ContactTest : ::testing::Test {
  Journal j;  // outlives the runtime, whose teardown still reports steps
  Runtime rt;
  // Fixed boxes sit at z 5 and moving ones at z 0, yet the tests expect them to meet, so depth
  // must play no part in contacts. Only a moving box gets a Rigidbody2D.
  eng::GameObject* Box(const std::string& name, float x, bool moving) {
    auto* o = rt.CreateObject(name);
    o->transform().position({x, 0, moving ? 0.0f : 5.0f});
    if (moving) o->AddComponent<eng::Rigidbody2D>();
    o->AddComponent<eng::BoxCollider2D>();
    auto* r = o->AddComponent<Recorder>(j, name);
    // Lines for updates would appear at each step and break the checks for an empty or exact
    // journal.
    r->logUpdates = false;
    return o;
  }
  void SetUp() override { eng::Log::Quiet(true); }
};
}  // namespace

TEST_F(ContactTest, BodyMovedAcrossThreeBoxesBeginsAndEndsEachInTurn) {
  Box("t0", 0, false);
  Box("t1", 3, false);
  Box("t2", 6, false);
  auto* card = Box("card", -2, true);
  rt.Step(kDt);
  j.Clear();
  std::vector<std::string> atFrames;
  // At x 1.5 the card spans 1 to 2, clear of t0 ending at 0.5 and t1 starting at 2.5, so one
  // contact ends before the next begins.
  for (float x = -2; x <= 8.01f; x += 0.5f) {
    card->transform().position({x, 0, 0});
    rt.Step(kDt);
  }
  // Each event reaches both objects, the box first then the card or the other way round.
  std::vector<std::string> cardSide;
  for (auto& l : j.lines)
    if (l.rfind("card.", 0) == 0) cardSide.push_back(l);
  EXPECT_THAT(cardSide, ElementsAre("card.Begin t0", "card.End t0", "card.Begin t1", "card.End t1", "card.Begin t2",
                                    "card.End t2"));
  // The card overlaps t1 at several positions in a row, such as 2.5, 3 and 3.5, but Begin must
  // come once, not at each step.
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "t1.Begin card"), 1);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "t1.End card"), 1);
}

// The boxes overlap by half a unit, but neither has a rigid body.
TEST_F(ContactTest, StaticBoxesTouchingEachOtherReportNothing) {
  Box("a", 0, false);
  Box("b", 0.5f, false);
  rt.Step(kDt);
  rt.Step(kDt);
  EXPECT_TRUE(std::none_of(j.lines.begin(), j.lines.end(), [](auto& l) { return l.find("Begin") != std::string::npos; }));
}

TEST_F(ContactTest, DisablingAColliderEndsItsContacts) {
  auto* tile = Box("tile", 0, false);
  Box("card", 0.2f, true);
  rt.Step(kDt);
  EXPECT_NE(std::find(j.lines.begin(), j.lines.end(), "tile.Begin card"), j.lines.end());
  j.Clear();
  tile->GetComponent<eng::BoxCollider2D>()->enabled(false);
  rt.Step(kDt);
  EXPECT_NE(std::find(j.lines.begin(), j.lines.end(), "card.End tile"), j.lines.end());
  j.Clear();
  rt.Step(kDt);
  EXPECT_TRUE(j.lines.empty()) << "a disabled collider takes no more contacts";
}

TEST_F(ContactTest, DestroyedObjectEndsContactWithoutReachingIt) {
  Box("tile", 0, false);
  auto* card = Box("card", 0, true);
  rt.Step(kDt);
  j.Clear();
  rt.Destroy(card);
  rt.Step(kDt);
  rt.Step(kDt);
  // The exact list also shows that the tile gets no End line. The second step would reveal one
  // that came late.
  EXPECT_THAT(j.lines, ElementsAre("card.OnDisable", "card.OnDestroy"));
}

TEST_F(ContactTest, OverlapPointFollowsTheTransformAtOnce) {
  auto* tile = Box("tile", 0, false);
  tile->transform().localScale({2, 2, 1});
  // No Step comes before these queries. Scale 2 gives the box a half width of 1, so 0.9 is inside
  // and 1.1 outside.
  EXPECT_EQ(rt.physics().OverlapPointAll({0.9f, 0.9f}).size(), 1u);
  EXPECT_TRUE(rt.physics().OverlapPointAll({1.1f, 0}).empty());
  tile->transform().position({5, 5, 5});
  EXPECT_EQ(rt.physics().OverlapPointAll({5.5f, 5.5f}).size(), 1u);
}
