/*
 * Drives a runtime by hand, one fixed step at a time, to pin down when component callbacks run and
 * when objects cease to exist. Recorder components append their callbacks to a shared journal as
 * name and step, and the tests compare that journal, in order, with the expected sequence. Calls
 * such as creating, destroying or loading are made between steps, so what the journal or a handle
 * shows before and after the next step tells immediate effects from deferred ones. Failures inside
 * callbacks are read from the log instead, which each test leaves emptied.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Recorder.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

using eng::GameObject;
using eng::Ref;
using eng::Runtime;
using ::testing::ElementsAre;

namespace {
constexpr double kDt = 1.0 / 60.0;

struct LifecycleTest : ::testing::Test {
  Journal j;  // outlives the runtime, whose teardown still reports steps
  Runtime rt;
  void SetUp() override { eng::Log::Quiet(true); }
  // The log is reached through static calls, not through rt, so lines left by one test could be
  // counted by another; the throwing test below expects exactly two.
  void TearDown() override { eng::Log::Take(); }
};
}  // namespace

TEST_F(LifecycleTest, SceneLoadWakesAndEnablesEveryComponentBeforeAnyStarts) {
  rt.RegisterScene(1, "game", [&] {
    auto* a = rt.CreateObject("A");
    a->AddComponent<Recorder>(j, "A1");
    a->AddComponent<Recorder>(j, "A2");
    auto* b = rt.CreateObject("B");
    b->AddComponent<Recorder>(j, "B1");
    EXPECT_TRUE(j.lines.empty()) << "nothing runs while the scene is being built";
  });
  rt.LoadScene(1);
  // Awake and OnEnable come as a pair for each component in creation order, not as one pass of
  // Awakes followed by one of OnEnables.
  EXPECT_THAT(j.lines, ElementsAre("A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "B1.Awake", "B1.OnEnable"));
  j.Clear();
  rt.Step(kDt);
  // Start waits for the first step, and all Starts finish before the first Update, so an Update
  // may rely on what any other component set up in Start.
  EXPECT_THAT(j.lines, ElementsAre("A1.Start", "A2.Start", "B1.Start", "A1.Update", "A2.Update", "B1.Update"));
}

TEST_F(LifecycleTest, ComponentAddedLaterWakesAtOnceAndStartsBeforeItsFirstFrameStep) {
  rt.Step(kDt);
  auto* o = rt.CreateObject("late");
  o->AddComponent<Recorder>(j, "L");
  EXPECT_THAT(j.lines, ElementsAre("L.Awake", "L.OnEnable"));
  rt.Step(kDt);
  EXPECT_THAT(j.lines, ElementsAre("L.Awake", "L.OnEnable", "L.Start", "L.Update"));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
  auto* o = rt.CreateObject("sleeper");
  // Must come before AddComponent: on an active object the component would wake at once.
  o->SetActive(false);
  o->AddComponent<Recorder>(j, "S");
  rt.Step(kDt);
  EXPECT_TRUE(j.lines.empty());
  o->SetActive(true);
  rt.Step(kDt);
  EXPECT_THAT(j.lines, ElementsAre("S.Awake", "S.OnEnable", "S.Start", "S.Update"));
  j.Clear();
  o->SetActive(false);
  // No step is needed here: OnDisable runs inside SetActive itself.
  EXPECT_THAT(j.lines, ElementsAre("S.OnDisable"));
}

TEST_F(LifecycleTest, DestroyEmptiesHandlesAtEndOfFrameAndTwiceIsHarmless) {
  auto* victim = rt.CreateObject("victim");
  // Frame steps are kept out of the journal so that the list below holds only the teardown.
  victim->AddComponent<Recorder>(j, "V")->logUpdates = false;
  Ref<GameObject> h(victim);
  rt.Step(kDt);
  j.Clear();

  rt.Destroy(victim);
  rt.Destroy(victim);
  EXPECT_TRUE(h) << "a destroy takes effect at the end of the frame, not at once";
  rt.Step(kDt);
  EXPECT_FALSE(h);
  EXPECT_TRUE(h == nullptr);
  EXPECT_THAT(j.lines, ElementsAre("V.OnDisable", "V.OnDestroy"));
  EXPECT_EQ(rt.Find("victim"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyHappensOnFirstFrameAtWhichTheDelayHasPassed) {
  auto* victim = rt.CreateObject("late victim");
  Ref<GameObject> h(victim);
  rt.Destroy(victim, 0.4f);
  int frames = 0;
  // The bound of 100 ends the loop with a failed count, rather than a hang, if the object is never
  // destroyed.
  while (h && frames < 100) {
    rt.Step(kDt);
    ++frames;
  }
  // 24 steps of 1/60 add up to about 0.4, while 0.4f widened to double is about 0.400000006. A
  // strict comparison in double would therefore take a 25th frame, so the due time has to be
  // compared with some tolerance or in float.
  EXPECT_EQ(frames, 24);  // 0.4 s at 60 frames a second
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndChildHandlesEmpty) {
  auto* parent = rt.CreateObject("parent");
  auto* child = rt.CreateObject("child", &parent->transform());
  child->AddComponent<Recorder>(j, "C")->logUpdates = false;
  Ref<GameObject> hc(child);
  rt.Step(kDt);
  rt.Destroy(parent);
  rt.Step(kDt);
  EXPECT_FALSE(hc);
  EXPECT_THAT(j.lines, ElementsAre("C.Awake", "C.OnEnable", "C.Start", "C.OnDisable", "C.OnDestroy"));
}

TEST_F(LifecycleTest, TemplateIsBuiltPlacedAndWokenAfterItIsWired) {
  std::vector<std::string> seen;
  struct Probe : eng::Component {
    std::vector<std::string>* seen;
    void Awake() override {
      auto p = transform().position();
      seen->push_back(gameObject().name() + " at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
  };
  // A template is a callable that builds and returns a fresh object. Probe's Awake writes through
  // seen, which is set only after AddComponent returns, so waking has to wait until the template
  // has finished.
  eng::Template tile = [&] {
    auto* o = rt.CreateObject("tile");
    o->AddComponent<Probe>()->seen = &seen;
    return o;
  };
  auto* parent = rt.CreateObject("stage");
  parent->transform().position({10, 0, 0});
  auto* t = rt.Instantiate(tile, eng::Vec3{3, 4, 5}, &parent->transform());
  t->name("Base 0,0");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "tile at 3,4") << "Awake sees the placed world position";
  // The position passed to Instantiate is in world space: x is 3 under a parent at 10, which
  // leaves a local x of 3 - 10 = -7.
  EXPECT_EQ(t->transform().localPosition().x, -7);
  EXPECT_EQ(t->transform().parent(), &parent->transform());
}

TEST_F(LifecycleTest, ObjectsKeptAcrossLoadsSurviveTheirSceneUnloading) {
  GameObject* keep = nullptr;
  GameObject* drop = nullptr;
  rt.RegisterScene(0, "boot", [&] {
    keep = rt.CreateObject("keep");
    drop = rt.CreateObject("drop");
    rt.DontDestroyOnLoad(keep);
  });
  rt.LoadScene(0);
  // The handles are made after the load because the scene's builder is what fills in both
  // pointers.
  Ref<GameObject> hk(keep), hd(drop);
  rt.UnloadScene(0);
  rt.Step(kDt);
  EXPECT_TRUE(hk);
  EXPECT_FALSE(hd);
  EXPECT_EQ(rt.Find("keep"), keep);
  EXPECT_TRUE(rt.LoadedScenes().empty());
}

TEST_F(LifecycleTest, FindPrefersActiveObjectsAndFindsComponents) {
  auto* hidden = rt.CreateObject("GameManager");
  hidden->SetActive(false);
  EXPECT_EQ(rt.Find("GameManager"), hidden) << "an inactive object is still found when it is the only one";
  auto* shown = rt.CreateObject("GameManager");
  shown->AddComponent<Recorder>(j, "R");
  // The inactive object was created first and has the same name, so being active outranks creation
  // order.
  EXPECT_EQ(rt.Find("GameManager"), shown);
  EXPECT_NE(shown->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(rt.Find("nobody"), nullptr);
}

TEST_F(LifecycleTest, AStepThatThrowsIsLoggedAndTheFrameGoesOn) {
  struct Thrower : eng::Component {
    void Update() override { throw std::runtime_error("index out of range"); }
  };
  // The thrower is created first, so the recorder's Update follows the exception within the same
  // frame.
  rt.CreateObject("bad")->AddComponent<Thrower>();
  rt.CreateObject("good")->AddComponent<Recorder>(j, "G");
  rt.Step(kDt);
  rt.Step(kDt);
  EXPECT_THAT(j.lines, ElementsAre("G.Awake", "G.OnEnable", "G.Start", "G.Update", "G.Update"));
  auto lines = eng::Log::Take();
  // One line for each of the two steps: a component that throws is not switched off and runs again
  // next frame.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].error);
  EXPECT_EQ(lines[0].text, "Update: index out of range");
}

TEST_F(LifecycleTest, ReachingThroughAnEmptyHandleIsAnErrorNotACrash) {
  Ref<GameObject> h(rt.CreateObject("gone"));
  // Empties the handle without a step, unlike Destroy, so the copy given to Reacher is already
  // empty.
  rt.DestroyImmediate(h.get());
  struct Reacher : eng::Component {
    Ref<GameObject> target;
    void Update() override { target->SetActive(false); }
  };
  rt.CreateObject("reacher")->AddComponent<Reacher>()->target = h;
  rt.Step(kDt);
  auto lines = eng::Log::Take();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().error);
}

// The typed lookup by object name: the component on the object Find finds, inactive
// objects included; null (or, for a partner that must be there, an error naming the
// object) when the object or its component is missing.
TEST_F(LifecycleTest, ComponentLookupByObjectName) {
  struct Marker : eng::Component {};
  struct Other : eng::Component {};
  auto* withMarker = rt.CreateObject("Partner")->AddComponent<Marker>();
  rt.CreateObject("Bare");
  auto* hidden = rt.CreateObject("Hidden")->AddComponent<Marker>();
  hidden->gameObject().SetActive(false);
  rt.Step(kDt);
  struct Case {
    const char* name;
    Marker* found;
  } cases[] = {{"Partner", withMarker}, {"Hidden", hidden}, {"Bare", nullptr}, {"Nowhere", nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(rt.FindComponent<Marker>(c.name), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(&rt.RequireComponent<Marker>(c.name), c.found) << c.name;
    } else {
      try {
        rt.RequireComponent<Marker>(c.name);
        ADD_FAILURE() << c.name << ": no error";
      } catch (const eng::NullReference& e) {
        // The name is looked for inside its quotes, so for Bare the message must contain "Bare"
        // with the quote marks.
        EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.name + "\""), std::string::npos) << e.what();
      }
    }
  }
  EXPECT_EQ(rt.FindComponent<Other>("Partner"), nullptr) << "another type on the named object";
}
