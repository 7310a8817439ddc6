/*
 * Plays the clear panel's show and its prompt frame by frame at 60 Hz, and checks when each part
 * appears and when a touch leads on. PanelRig builds the panel, its texts, veil and particle
 * groups in a bare runtime and leaves the panel inactive; a test starts the show by activating it
 * and then steps the runtime by hand. The last test does the same for ClearPanelAnimation, wired
 * up without the rig.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/panels/ClearPanel.h"
#include "game/panels/ClearPanelAnimation.h"

namespace {

constexpr double kDt = 1.0 / 60;

// A clear panel on its own: texts, veil and n particle groups, no referee behind it.
struct PanelRig {
  eng::Runtime rt;
  ClearPanel* panel = nullptr;
  eng::GameObject* veil = nullptr;
  std::vector<eng::GameObject*> groups;

  explicit PanelRig(int particles) {
    eng::Log::Quiet(true);
    auto* canvas = rt.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    auto ui = [&](const char* name, eng::Transform* parent) {
      auto* o = rt.CreateObject(name, parent);
      o->AddComponent<eng::RectTransform>();
      return o;
    };
    veil = ui("WhiteOut", &canvas->transform());
    auto* veilImage = veil->AddComponent<eng::UIImage>();
    veil->SetActive(false);
    for (int i = 0; i < particles; ++i) {
      auto* g = ui("ClearParticle", &canvas->transform());
      g->AddComponent<eng::CanvasGroup>()->alpha(0);
      g->SetActive(false);
      groups.push_back(g);
    }
    auto* p = ui("ClearPanel", &canvas->transform());
    p->AddComponent<eng::CanvasGroup>();
    auto text = [&](const char* name) { return ui(name, &p->transform())->AddComponent<eng::UIText>(); };
    auto* wonderful = text("Wonderful");
    auto* complete = text("LevelComplete");
    auto* cont = text("Continue");
    panel = p->AddComponent<ClearPanel>();
    panel->Wonderful = wonderful;
    panel->LevelComplete = complete;
    panel->Continue = cont;
    panel->WhiteOut = veilImage;
    for (auto* g : groups) panel->ClearParticle.emplace_back(g);
    // Switched off before the first Step, so that frame passes with the panel inactive and the
    // show waits for a test to activate it.
    p->SetActive(false);
    rt.Step(kDt);
  }
  ~PanelRig() { eng::Log::Take(); }

  // activeInHierarchy also needs the panel itself to be active, so a text left switched on under
  // an inactive panel does not count as shown.
  bool Shown(const char* name) const { return rt.Find(name) && rt.Find(name)->activeInHierarchy(); }
  // Activates the panel and steps until the prompt opens, noting when each part first shows.
  std::map<std::string, double> Timeline(double limit = 4) {
    panel->gameObject().SetActive(true);
    const double t0 = rt.clock().time;
    std::map<std::string, double> first;
    // Keeps only the first time a part is seen; later frames leave the entry alone, and a part
    // never seen has no entry at all.
    auto note = [&](const std::string& what, bool now) {
      if (now && !first.count(what)) first[what] = rt.clock().time - t0;
    };
    // Parts are noted before each Step, so whatever activation itself switches on is recorded at
    // 0. The limit ends the loop if the prompt never opens, and then "input" is absent.
    for (int frame = 0; rt.clock().time - t0 < limit; ++frame) {
      for (size_t i = 0; i < groups.size(); ++i) note("particle " + std::to_string(i), groups[i]->activeSelf());
      note("veil", veil->activeSelf());
      note("praise", Shown("Wonderful"));
      note("caption", Shown("LevelComplete"));
      note("input", panel->isCanInput);
      if (panel->isCanInput) break;
      rt.Step(kDt);
    }
    return first;
  }
};

}  // namespace

TEST(ClearPanelShow, TimelineForOneAndFourParticleGroups) {
  struct Case {
    int particles;
    std::map<std::string, double> expected;  // seconds after activation
  };
  // From the veil on, both cases keep the same gaps: praise after 0.6 s, caption 0.4 s later,
  // input another 0.5 s later. With four groups the veil comes at 0.9 s, so input opens at 0.9 +
  // 1.5 = 2.4 s; with one group it comes at once.
  const Case cases[] = {
      {1, {{"particle 0", 0}, {"veil", 0}, {"praise", 0.6}, {"caption", 1.0}, {"input", 1.5}}},
      {4,
       {{"particle 0", 0}, {"particle 1", 0}, {"particle 2", 0.3}, {"particle 3", 0.6}, {"veil", 0.9},
        {"praise", 1.5}, {"caption", 1.9}, {"input", 2.4}}},
  };
  for (const Case& c : cases) {
    PanelRig rig(c.particles);
    const auto got = rig.Timeline();
    ASSERT_EQ(got.size(), c.expected.size()) << c.particles << " groups";
    for (const auto& [what, at] : c.expected) {
      ASSERT_TRUE(got.count(what)) << what;
      // A wait ends on the first frame at which its time has passed: at most one frame late.
      EXPECT_GE(got.at(what), at - 1e-9) << c.particles << " groups: " << what;
      EXPECT_LT(got.at(what), at + kDt + 1e-9) << c.particles << " groups: " << what;
    }
  }
}

TEST(ClearPanelShow, PraiseIsOneOfTheFiveFromTheSharedGenerator) {
  std::map<std::string, int> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    // Seeded before the rig exists, so whenever the word is drawn, the draw follows from the seed.
    eng::Random::Seed(seed);
    PanelRig rig(1);
    rig.Timeline();
    const std::string word = rig.panel->Praise();
    EXPECT_NE(std::find(rig.panel->messege.begin(), rig.panel->messege.end(), word), rig.panel->messege.end()) << word;
    ++seen[word];
  }
  EXPECT_GE(seen.size(), 4u) << "forty clears pick more than a word or two";
}

TEST(ClearPanelInput, ATapDuringTheShowIsIgnored) {
  PanelRig rig(1);
  rig.panel->gameObject().SetActive(true);
  // 30 frames are 0.5 s, well before input opens at 1.5 s, and the finger is up again two frames
  // later.
  for (int i = 0; i < 30; ++i) rig.rt.Step(kDt);
  rig.rt.input().Push({eng::PointerEvent::Type::Down, {100, 100}, 0, true});
  rig.rt.Step(kDt);
  rig.rt.input().Push({eng::PointerEvent::Type::Up, {100, 100}, 0, true});
  rig.rt.Step(kDt);
  // At most 90 more frames: 30 + 2 + 90 = 122, about 2 s, which is past the 1.5 s the show takes.
  for (int i = 0; i < 90 && !rig.panel->isCanInput; ++i) rig.rt.Step(kDt);
  ASSERT_TRUE(rig.panel->isCanInput) << "the earlier tap did not lead on";
  for (int i = 0; i < 30; ++i) rig.rt.Step(kDt);
  EXPECT_TRUE(rig.panel->isCanInput) << "nothing leads on until the next touch";
}

TEST(ClearPanelInput, AFingerRestingWhenInputOpensLeadsOn) {
  PanelRig rig(1);
  rig.panel->gameObject().SetActive(true);
  rig.rt.input().Push({eng::PointerEvent::Type::Down, {100, 100}, 0, true});  // and never lifted
  for (int i = 0; i < 200 && !rig.panel->isCanInput; ++i) rig.rt.Step(kDt);
  ASSERT_TRUE(rig.panel->isCanInput);
  // One frame with the finger still down is enough: no fresh press is needed once input opens.
  rig.rt.Step(kDt);
  EXPECT_FALSE(rig.panel->isCanInput) << "the leave sequence has started";
  for (int i = 0; i < 3; ++i) rig.rt.Step(kDt);
  EXPECT_GT(rig.panel->WhiteOut->alpha(), 0.8f) << "the veil rises to white";
}

TEST(ClearPanelAnimationEntry, OneElementShowsAtPointThreeAndThePromptAtOnePointOne) {
  eng::Runtime rt;
  eng::Log::Quiet(true);
  auto* root = rt.CreateObject("Anim");
  root->SetActive(false);
  auto* element = rt.CreateObject("Element", &root->transform());
  auto* prompt = rt.CreateObject("TouchToNext", &root->transform());
  auto* text = prompt->AddComponent<eng::UIText>();
  auto* anim = root->AddComponent<ClearPanelAnimation>();
  anim->objects.emplace_back(element);
  anim->TouchToNext = text;
  rt.Step(kDt);
  root->SetActive(true);
  const double t0 = rt.clock().time;
  // Both objects are created active, so the animation has to hide them on activation; otherwise
  // the first pass would record about 0.017 s. A value still at -1 means the object never showed.
  double elementAt = -1, promptAt = -1;
  while (rt.clock().time - t0 < 2) {
    rt.Step(kDt);
    if (elementAt < 0 && element->activeSelf()) elementAt = rt.clock().time - t0;
    if (promptAt < 0 && prompt->activeSelf()) promptAt = rt.clock().time - t0;
  }
  EXPECT_NEAR(elementAt, 0.3, kDt + 1e-9);
  EXPECT_NEAR(promptAt, 1.1, 2 * kDt + 1e-9);
  EXPECT_EQ(element->transform().localScale().x, 1.0f) << "the first element comes without a pop";
  eng::Log::Take();
}
