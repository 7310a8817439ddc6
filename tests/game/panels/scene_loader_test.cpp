/*
 * Runs the real boot scene beside a stub game scene and checks the hand-over between them frame by
 * frame. The logo fades in, the game scene loads while the boot scene stays, the logo fades out,
 * then the cover fades and the boot scene unloads itself. Boot loads the scene and takes hold of
 * the logo and cover; RunToEnd then steps at 60 Hz and records a FrameSeen per frame, which the
 * tests search with FirstFrame. The frame count the cover fade logs is compared with the recorded
 * frames.
 */
#include "game/panels/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/scenes/BootScene.h"

namespace {

bool HasScene(const eng::Runtime& rt, int index) {
  for (auto* s : rt.LoadedScenes())
    if (s->buildIndex() == index) return true;
  return false;
}

// What one frame of the boot fade leaves behind.
struct FrameSeen {
  // Both alphas stay at -1 when their object no longer exists, which keeps a destroyed logo
  // distinct from one faded to 0.
  float logo = -1;   // the logo's alpha; -1 once it is gone
  float cover = -1;  // the cover's group alpha
  bool blocks = false;
  bool coverCatchesCentre = false;
  bool gameLoaded = false;
  bool bootLoaded = false;
};

// The two scenes of the build: the real boot scene and a stub game scene.
class BootFade : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Quiet(true);
    // Drops lines logged earlier, since the tests expect exactly one count in the log.
    eng::Log::Take();
    // The builder runs when the scene is loaded, so a test that wants other settings has to change
    // them before Boot.
    rt.RegisterScene(0, "boot", [this] { BuildBootScene(rt, settings); });
    rt.RegisterScene(1, "game", [this] { rt.CreateObject("GameStub"); });
  }
  void TearDown() override { eng::Log::Take(); }

  void Boot() {
    rt.LoadScene(0, false);
    logo = rt.Find(boot_scene::Logo)->GetComponent<eng::UIImage>();
    cover = rt.Find(boot_scene::Cover)->GetComponent<eng::CanvasGroup>();
  }

  bool Loaded(int index) const { return HasScene(rt, index); }

  // Frames at 60 Hz until the boot scene is gone (bounded).
  void RunToEnd() {
    // The frame in which the boot scene disappears is still recorded, so frames.back() is the
    // unload frame. Tests assert that its bootLoaded is false, because a run that hits the bound
    // ends here silently too.
    for (int i = 0; i < 2000 && (frames.empty() || frames.back().bootLoaded); ++i) {
      rt.Step(1.0 / 60.0);
      FrameSeen f;
      if (auto* l = logo.get()) f.logo = l->color().a;
      if (auto* c = cover.get()) {
        f.cover = c->alpha();
        f.blocks = c->blocksRaycasts();
      }
      auto* hit = eng::UI::Raycast({static_cast<float>(rt.ScreenWidth()) * 0.5f, static_cast<float>(rt.ScreenHeight()) * 0.5f}, rt);
      f.coverCatchesCentre = hit && hit->name() == boot_scene::Cover;
      f.gameLoaded = Loaded(1);
      f.bootLoaded = Loaded(0);
      frames.push_back(f);
    }
  }

  // Returns frames.size() when nothing matches, so the result is an index only after a match is
  // certain.
  size_t FirstFrame(bool (*pred)(const FrameSeen&), size_t from = 0) const {
    for (size_t i = from; i < frames.size(); ++i)
      if (pred(frames[i])) return i;
    return frames.size();
  }

  // Picks out the logged frame counts: non-error lines made of digits only. The empty check
  // matters because all_of is true for an empty line.
  static std::vector<std::string> CountLines(const std::vector<eng::Log::Line>& lines) {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (!l.error && !l.text.empty() && std::all_of(l.text.begin(), l.text.end(), [](char c) { return std::isdigit(c); }))
        out.push_back(l.text);
    return out;
  }

  eng::Runtime rt;
  BootSceneSettings settings{.versionCheck = false};
  // References that turn empty when their object is destroyed; the boot scene unloads in the
  // middle of RunToEnd, which therefore asks for them again each frame.
  eng::Ref<eng::UIImage> logo;
  eng::Ref<eng::CanvasGroup> cover;
  std::vector<FrameSeen> frames;
};

}  // namespace

TEST_F(BootFade, LogoStepsLoadTheGameSceneAndTheBootSceneGoes) {
  Boot();
  RunToEnd();
  ASSERT_FALSE(frames.back().bootLoaded) << "the boot scene unloads itself";

  // Fade-in: one logo step a frame, 102 of them, before the game scene is asked for.
  const size_t load = FirstFrame([](const FrameSeen& f) { return f.gameLoaded; });
  // Frames 0 to 101 write the fade-in. In float, 100 additions of 0.01 stop just short of 1, so
  // one more step is taken than exact arithmetic would need.
  ASSERT_EQ(load, 102u);
  EXPECT_EQ(frames[0].logo, 0.0f);
  EXPECT_FLOAT_EQ(frames[1].logo, 0.01f);
  EXPECT_FLOAT_EQ(frames[100].logo, 0.99999934f) << "still below 1 after 100 additions";
  EXPECT_FLOAT_EQ(frames[101].logo, 1.0099994f) << "one more value is written";
  EXPECT_EQ(frames[load].logo, 1.0f) << "opaque when the game scene is requested";

  // Hold at opaque, then the fade-out goes on from the counter: 104 steps.
  const size_t out = FirstFrame([](const FrameSeen& f) { return f.logo != 1.0f; }, load);
  // One more 0.01 on top of the last fade-in value, 1.0099994: the counter was not reset to 1
  // during the hold.
  EXPECT_FLOAT_EQ(frames[out].logo, 1.0199994f);
  EXPECT_FLOAT_EQ(frames[out + 1].logo, 1.0099994f);
  // Searching from the fade-out on skips frame 0, whose alpha is also 0. The exact comparison
  // works because the last step lands near -0.01 and the alpha is then set to 0 itself.
  const size_t gone = FirstFrame([](const FrameSeen& f) { return f.logo == 0.0f; }, out);
  // Counting from 1.02 down to -0.01 in steps of 0.01 gives 104 values, so the 0 shows 104 frames
  // after the first of them.
  EXPECT_EQ(gone - out, 104u);
  EXPECT_LT(frames[gone - 1].logo, 0.0f) << "the last step writes about -0.01";
  EXPECT_NEAR(frames[gone - 1].logo, -0.01f, 1e-4f);
  for (size_t i = load; i < gone; ++i) EXPECT_EQ(frames[i].cover, 1.0f) << "the cover waits for the logo";

  // The cover fade: the frame count is logged, the input stays blocked until the end.
  const size_t end = frames.size() - 1;
  const auto counts = CountLines(eng::Log::Take());
  ASSERT_EQ(counts.size(), 1u);
  // The frame that clears the logo is not counted; the one that unloads the boot scene is.
  EXPECT_EQ(counts[0], std::to_string(end - gone));
  EXPECT_NEAR(double(end - gone), 60.0, 1.0) << "about fadeDuration seconds";
  for (size_t i = 0; i < end; ++i) {
    EXPECT_TRUE(frames[i].blocks) << i;
    EXPECT_TRUE(frames[i].coverCatchesCentre) << i;
  }
  EXPECT_FALSE(frames[end].coverCatchesCentre);

  // Only the game scene is left.
  ASSERT_EQ(rt.LoadedScenes().size(), 1u);
  EXPECT_EQ(rt.LoadedScenes()[0]->buildIndex(), 1);
  EXPECT_NE(rt.Find("GameStub"), nullptr);
  EXPECT_EQ(rt.Find(boot_scene::Cover), nullptr);
  EXPECT_FALSE(cover) << "the cover and its loader are gone";
}

TEST_F(BootFade, CoverFadeFollowsFadeDuration) {
  // At 60 frames a second these should log about 30 and 120.
  for (float duration : {0.5f, 2.0f}) {
    SCOPED_TRACE(duration);
    eng::Runtime fresh;
    fresh.RegisterScene(0, "boot", [&] { BuildBootScene(fresh, {.versionCheck = false, .fadeDuration = duration}); });
    fresh.RegisterScene(1, "game", [&] { fresh.CreateObject("GameStub"); });
    fresh.LoadScene(0, false);
    eng::Ref<eng::UIImage> l = fresh.Find(boot_scene::Logo)->GetComponent<eng::UIImage>();
    int logoGone = -1, frame = 0;
    eng::Log::Take();
    for (; frame < 2000 && HasScene(fresh, 0); ++frame) {
      fresh.Step(1.0 / 60.0);
      // The logo's alpha is 0 on the very first frame too; requiring the game scene to be loaded
      // rules that frame out.
      if (logoGone < 0 && HasScene(fresh, 1) && l && l->color().a == 0.0f) logoGone = frame;
    }
    const auto counts = CountLines(eng::Log::Take());
    ASSERT_EQ(counts.size(), 1u);
    // The loop increments frame once more after the unloading step, so that step's index is frame
    // - 1.
    EXPECT_EQ(counts[0], std::to_string(frame - 1 - logoGone));
    EXPECT_NEAR(std::stod(counts[0]), 60.0 * duration, 1.0);
  }
}

TEST_F(BootFade, AnOpaqueLogoAsksForTheGameSceneAtOnce) {
  Boot();
  // Set before the first step, so the fade-in has nothing left to do and a single frame reaches
  // the load.
  logo->color({1, 1, 1, 1});
  rt.Step(1.0 / 60.0);
  EXPECT_TRUE(Loaded(1));
  EXPECT_TRUE(Loaded(0));
}

TEST_F(BootFade, ACoverAlreadyClearEndsWithCountZero) {
  Boot();
  cover->alpha(0);
  RunToEnd();
  ASSERT_FALSE(frames.back().bootLoaded);
  // Starts past the fade-in, which begins at alpha 0 and would match at frame 0. From there a logo
  // destroyed along with its scene reads -1, so no match is expected.
  const size_t gone = FirstFrame([](const FrameSeen& f) { return f.logo == 0.0f; }, 110);
  EXPECT_EQ(gone, frames.size()) << "no frame shows the faded logo: the scene goes in the same frame";
  const auto counts = CountLines(eng::Log::Take());
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0], "0");
}

TEST_F(BootFade, TheCoverCoversTheWholeScreen) {
  struct Case {
    int w, h;
  } cases[] = {{720, 1280}, {1080, 2400}, {1536, 2048}, {360, 640}, {1280, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    eng::Runtime fresh;
    fresh.SetScreen(c.w, c.h);
    fresh.RegisterScene(0, "boot", [&] { BuildBootScene(fresh, {.versionCheck = false}); });
    fresh.LoadScene(0, false);
    fresh.Step(1.0 / 60.0);
    auto r = eng::UI::ScreenRectOf(*fresh.Find(boot_scene::Cover));
    ASSERT_TRUE(r.has_value());
    // The cover may reach beyond the screen but must not leave an edge bare, hence inequalities
    // instead of an exact rectangle.
    EXPECT_LE(r->x, 0);
    EXPECT_LE(r->y, 0);
    EXPECT_GE(r->x + r->width, float(c.w));
    EXPECT_GE(r->y + r->height, float(c.h));
    // The exact size is checked only when both sides reach 720x1280; 360x640 and the landscape
    // 1280x720 are checked for coverage alone.
    if (c.w >= 720 && c.h >= 1280) {
      EXPECT_EQ(fresh.Find(boot_scene::Cover)->GetComponent<eng::RectTransform>()->size(),
                (eng::Vec2{float(c.w), float(c.h)}))
          << "the screen's size in pixels";
    }
  }
}
