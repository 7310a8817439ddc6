/*
 * Checks the moving decorations of a screen: the mapping from world points to canvas points, an
 * endless spin, and bursts of sparks that belong to a UI group. The spin is a tween and has to
 * come back after all tweens are killed, while the sparks must keep moving without any. Sparks
 * start when their group becomes active, die out before the next burst, and are cleared when the
 * group is hidden. Times are counted in frames of 1/60 s, so the number of frames run before each
 * check matters.
 */
#include <cmath>

#include "ScreenFixture.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIImage.h"
#include "game/screen/CelebrationParticles.h"
#include "game/screen/ParticleFanfare.h"
#include "game/screen/ParticlePosition.h"

namespace {

using ParticleTest = ScreenFixture;

}  // namespace

TEST_F(ParticleTest, WorldToCanvasPositionOfTheViewCentreAndCorner) {
  Screen(720, 1280);
  auto* camObj = rt.CreateObject("UI Camera");
  camObj->transform().position({3, -2, -10});  // off the world origin: the view decides
  auto* cam = camObj->AddComponent<eng::Camera>();
  // Half the view is 6.4 units high and 6.4 * 720 / 1280 = 3.6 units wide. On a 720 x 1280 canvas
  // one unit is therefore 100 canvas pixels, and the view's lower-left corner lies at (-360, -640)
  // from a centred pivot.
  cam->orthographicSize(6.4f);
  auto* canvasRect = rt.CreateObject("Canvas")->AddComponent<eng::RectTransform>();
  canvasRect->size({720, 1280});
  canvasRect->pivot({0.5f, 0.5f});

  const eng::Vec2 centre = ParticlePosition::WorldToCanvasPosition(*canvasRect, *cam, {3, -2, 0});
  EXPECT_NEAR(centre.x, 0, 1e-3f);
  EXPECT_NEAR(centre.y, 0, 1e-3f);
  const eng::Vec2 corner = ParticlePosition::WorldToCanvasPosition(*canvasRect, *cam, {3 - 3.6f, -2 - 6.4f, 0});
  EXPECT_NEAR(corner.x, -360, 1e-2f);
  EXPECT_NEAR(corner.y, -640, 1e-2f);
  // The pivot is where the canvas origin sits: at the lower-left corner the same point is (0, 0).
  canvasRect->pivot({0, 0});
  const eng::Vec2 fromCorner = ParticlePosition::WorldToCanvasPosition(*canvasRect, *cam, {3 - 3.6f, -2 - 6.4f, 0});
  EXPECT_NEAR(fromCorner.x, 0, 1e-2f);
  EXPECT_NEAR(fromCorner.y, 0, 1e-2f);
}

TEST_F(ParticleTest, ParticlePositionWatchesTheScreenAndMovesNothing) {
  Screen(720, 1280);
  auto* group = rt.CreateObject("Group");
  // A position that is neither zero nor equal on its axes, so any write to the listed group would
  // be seen after the screen changes.
  group->transform().localPosition({1, 2, 3});
  auto* watcher = rt.CreateObject("Watcher")->AddComponent<ParticlePosition>();
  watcher->ParticleGroups.push_back(group);
  Frame();
  EXPECT_EQ(watcher->lastWidth, 720);
  Screen(1080, 2400);
  Frame();
  EXPECT_EQ(watcher->lastWidth, 1080);
  EXPECT_EQ(watcher->lastHeight, 2400);
  EXPECT_EQ(group->transform().localPosition(), (eng::Vec3{1, 2, 3}));
}

TEST_F(ParticleTest, FanfareTurnsClockwiseOnceEveryTenSecondsWithoutEnd) {
  auto* o = rt.CreateObject("Fanfare");
  o->transform().localEulerAngles({0, 0, 30});
  o->AddComponent<ParticleFanfare>();
  // Two frames run before the angle is sampled, so the spin is under way by then and the later
  // checks measure pure turning time from that point.
  Frame();
  Frame();
  const float from = o->transform().localEulerAngles().z;
  EXPECT_LT(from, 30) << "already turning clockwise";
  for (int i = 0; i < 150; ++i) Frame();  // 2.5 s: a quarter turn
  // A turn in 10 s is 36 degrees a second, or 0.6 per frame. The tolerance is far below one
  // frame's step, so the loop count must match the time exactly.
  EXPECT_NEAR(o->transform().localEulerAngles().z, from - 90, 0.05f);
  for (int i = 0; i < 600; ++i) Frame();  // another 10 s: the same place in the turn, restarted
  // The angle is compared without wrapping: a spin that added up over its turns would read 360
  // degrees lower here. The single tween counted next shows that a restart does not stack a second
  // one on the first.
  EXPECT_NEAR(o->transform().localEulerAngles().z, from - 90, 0.1f);
  EXPECT_EQ(rt.tweens().CountFor(&o->transform()), 1);

  // Stopping every tween (a tile colouring does) only pauses the spin for a frame.
  eng::tween::KillAll();
  Frame();
  const float stopped = o->transform().localEulerAngles().z;
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(rt.tweens().CountFor(&o->transform()), 1);
  // One second of spinning is 36 degrees; asking for only 30 leaves room for a few frames lost
  // while the spin starts again.
  EXPECT_LT(o->transform().localEulerAngles().z, stopped - 30) << "spinning again, clockwise";
}

namespace {

// Builds a canvas with one hidden group that holds the effect. A lifetime of 0.5 s against an
// interval of 1 s leaves a gap in which no spark is alive, which the tests use to tell one burst
// from the next.
struct Celebration : ScreenFixture {
  void SetUp() override {
    ScreenFixture::SetUp();
    Screen(720, 1280);
    rt.CreateObject("Canvas")->AddComponent<eng::Canvas>();
    // The group gets its components and settings and is switched off within one batch, so the
    // first burst waits for a test to activate it and then uses these values.
    rt.BeginBatch();
    group = rt.CreateObject("ClearParticle", &rt.Find("Canvas")->transform());
    // Zero size puts the sparks' starting point at the group's origin, so the length of a spark's
    // local position is the distance it has flown.
    group->AddComponent<eng::RectTransform>()->size({0, 0});
    fade = group->AddComponent<eng::CanvasGroup>();
    effect = group->AddComponent<CelebrationParticles>();
    effect->burstCount = 12;
    effect->burstInterval = 1.0f;
    effect->lifetime = 0.5f;
    group->SetActive(false);
    rt.EndBatch();
  }
  eng::GameObject* group = nullptr;
  eng::CanvasGroup* fade = nullptr;
  CelebrationParticles* effect = nullptr;
};

}  // namespace

TEST_F(Celebration, BurstsWhileActiveAndFadesWithItsGroup) {
  EXPECT_EQ(effect->LiveCount(), 0) << "nothing while inactive";
  group->SetActive(true);
  EXPECT_EQ(effect->LiveCount(), 12) << "a burst as soon as it shows";
  fade->alpha(0.25f);
  Frame();
  Frame();
  // The sparks fly out, and every one is drawn under the group's alpha.
  int seen = 0;
  for (const eng::UIElement& e : eng::UI::Layout(rt)) {
    if (e.object->name() != "Spark") continue;
    ++seen;
    // Two alphas are kept apart: the group's, handed down to each element by the layout, and the
    // spark's own on its image, which falls with age. Fading the group must not overwrite the
    // latter.
    EXPECT_FLOAT_EQ(e.groupAlpha, 0.25f);
    EXPECT_GT(e.object->transform().localPosition().Length(), 1.0f);
    const float a = e.object->GetComponent<eng::UIImage>()->alpha();
    EXPECT_GT(a, 0.0f);
    EXPECT_LT(a, 1.0f) << "fading over its life";
  }
  EXPECT_EQ(seen, 12);

  // With the two frames above this makes 32 frames, 0.533 s, past the 0.5 s lifetime. Thirty more
  // give 62 frames, 1.033 s, just past the interval.
  for (int i = 0; i < 30; ++i) Frame();  // 0.53 s: past the life of the first burst
  EXPECT_EQ(effect->LiveCount(), 0);
  for (int i = 0; i < 30; ++i) Frame();  // 1.03 s: the second burst
  EXPECT_EQ(effect->LiveCount(), 12);
  // The list holds dead sparks too, so its size is the pool's: without reuse the second burst
  // would bring it to 24.
  EXPECT_EQ(effect->Sparks().size(), 12u) << "sparks are reused";

  group->SetActive(false);
  EXPECT_EQ(effect->LiveCount(), 0) << "hidden: the next show starts clean";
}

TEST_F(Celebration, SparksNeverCatchThePointer) {
  group->SetActive(true);
  Frame();
  for (eng::GameObject* s : effect->Sparks()) {
    // The centre is where a spark would most surely be hit. A null result means the ray passes
    // through the spark and its group to whatever lies below.
    auto c = eng::UI::ScreenCenterOf(*s);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(eng::UI::Raycast(*c, rt), nullptr);
  }
}

TEST_F(Celebration, StoppingEveryTweenDoesNotFreezeIt) {
  group->SetActive(true);
  Frame();
  eng::GameObject* spark = effect->Sparks().front();
  const eng::Vec3 before = spark->transform().localPosition();
  // The same call pauses the fanfare's spin for a frame; here the very next frame must already
  // move the spark, so its motion cannot depend on a tween.
  eng::tween::KillAll();
  Frame();
  EXPECT_NE(spark->transform().localPosition(), before);
}

TEST_F(Celebration, SameSeedSameSparksAndTheSharedGeneratorIsLeftAlone) {
  // Takes the first draw that follows seed 99, then seeds again. If the effect drew even once from
  // the shared generator, the draw at the end of the test would be a later one in the sequence and
  // differ.
  eng::Random::Seed(99);
  const int expected = eng::Random::Range(0, 1000000);
  eng::Random::Seed(99);

  group->SetActive(true);
  Frame();
  std::vector<eng::Vec3> first;
  for (auto* s : effect->Sparks()) first.push_back(s->transform().localPosition());
  // Hiding and showing restarts the effect, and one frame runs after each show, so both samples
  // have the same age and can be compared exactly. The test sets no seed: the component has to
  // keep its own from one show to the next.
  group->SetActive(false);
  group->SetActive(true);
  Frame();
  std::vector<eng::Vec3> second;
  for (auto* s : effect->Sparks()) second.push_back(s->transform().localPosition());
  EXPECT_EQ(first, second);
  // Not all alike: the sparks spread.
  EXPECT_NE(first.front(), first.back());

  EXPECT_EQ(eng::Random::Range(0, 1000000), expected);
}

TEST_F(Celebration, EffectsWithoutASeedOrWithNearbySeedsDiffer) {
  // Makes an effect that is active from the start. The seed is set inside the batch so that it is
  // in place before the first burst is drawn.
  const auto firstSpark = [this](eng::GameObject* parent, uint32_t seed) {
    rt.BeginBatch();
    auto* o = rt.CreateObject("Effect", &parent->transform());
    o->AddComponent<eng::RectTransform>()->size({0, 0});
    auto* e = o->AddComponent<CelebrationParticles>();
    e->seed = seed;
    rt.EndBatch();
    return e;
  };
  auto* canvas = rt.Find("Canvas");
  CelebrationParticles* effects[] = {firstSpark(canvas, 0), firstSpark(canvas, 0), firstSpark(canvas, 7),
                                     firstSpark(canvas, 8)};
  Frame();
  // The first spark of each effect after the same single frame: a difference can only come from
  // the seed, since age and settings are alike.
  const auto at = [](CelebrationParticles* e) { return e->Sparks().front()->transform().localPosition(); };
  EXPECT_NE(at(effects[0]), at(effects[1])) << "each unseeded effect has a seed of its own";
  EXPECT_NE(at(effects[2]), at(effects[3])) << "seeds 7 and 8";
}
