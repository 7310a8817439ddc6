/*
 * Checks how the UI is laid out on the safe area and kept in step with the fitted camera. Sizes
 * are in base pixels, which are screen pixels times 1280 / screen height, and the scale correction
 * is 6.4 divided by the camera's size. The rectangle comes from the device, from a preset rig
 * object found in the scene, or from the layout's own custom value. A layout runs on the first
 * frame and again when the screen size changes, so rigs and settings must be in place before the
 * step that should use them. The last test covers a box that fits itself into the same area.
 */
#include "game/screen/UIArea.h"

#include <string>

#include "LayoutRig.h"
#include "ScreenFixture.h"
#include "engine/platform/Log.h"
#include "engine/ui/UI.h"
#include "game/screen/CustomSafearea.h"
#include "game/screen/SafeAreaFit.h"

namespace {

using UIAreaTest = ScreenFixture;

// Takes the lines logged so far and keeps those that are not errors. The error lines are taken and
// dropped with them, so a test that cares about errors has to read the log itself.
std::vector<std::string> InfoLines() {
  std::vector<std::string> out;
  for (auto& l : eng::Log::Take())
    if (!l.error) out.push_back(l.text);
  return out;
}

// A failed ASSERT leaves only this helper, not the calling test; it is there to keep the empty
// optional from being read below.
void ExpectScreenRect(const eng::GameObject& o, eng::Rect want, float tol) {
  auto got = eng::UI::ScreenRectOf(o);
  ASSERT_TRUE(got.has_value()) << o.name();
  EXPECT_NEAR(got->x, want.x, tol) << o.name();
  EXPECT_NEAR(got->y, want.y, tol) << o.name();
  EXPECT_NEAR(got->width, want.width, tol) << o.name();
  EXPECT_NEAR(got->height, want.height, tol) << o.name();
}

}  // namespace

TEST_F(UIAreaTest, LayoutTable) {
  // For the notch row the factor is 1280 / 2340 = 0.547: the panel is 1080 * 0.547 = 590.77 by
  // 2240 * 0.547 = 1225.30. Its centre lies 50 px below the screen's, so y = -50 * 0.547 / 100 =
  // -0.2735. The veil is 1.5 times the full screen, not the safe area, hence 1280 * 1.5 = 1920
  // high. The camera's size is 7.8, so the correction is 6.4 / 7.8 = 0.8205.
  struct Case {
    const char* what;
    int w, h;
    eng::Rect safe;  // width 0: the full screen
    float panelW, panelH, panelY, veilW, veilH, correction;
  } cases[] = {
      {"base screen", 720, 1280, {}, 720, 1280, 0, 1080, 1920, 1},
      {"100 px notch on 1080 x 2340", 1080, 2340, {0, 0, 1080, 2240}, 590.7692f, 1225.2991f, -0.27350f, 886.1538f,
       1920, 0.82051f},
      {"tall phone", 1080, 2400, {}, 576, 1280, 0, 864, 1920, 0.8f},
      {"tablet, wider than the base", 1536, 2048, {}, 960, 1280, 0, 1440, 1920, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Runtime fresh;
    fresh.SetScreen(c.w, c.h);
    if (c.safe.width > 0) fresh.SetSafeArea(c.safe);
    LayoutRig rig(fresh);
    // Empties the log, so that the count below covers this case's layout alone.
    eng::Log::Take();
    fresh.Step(1.0 / 60.0);
    EXPECT_NEAR(rig.panel->size().x, c.panelW, 0.01f);
    EXPECT_NEAR(rig.panel->size().y, c.panelH, 0.01f);
    EXPECT_NEAR(rig.panel->transform().localPosition().x, 0, 1e-6f);
    EXPECT_NEAR(rig.panel->transform().localPosition().y, c.panelY, 1e-4f);
    EXPECT_NEAR(rig.veil->GetComponent<eng::RectTransform>()->size().x, c.veilW, 0.01f);
    EXPECT_NEAR(rig.veil->GetComponent<eng::RectTransform>()->size().y, c.veilH, 0.01f);
    EXPECT_NEAR(rig.area->UIscaleCorrection, c.correction, 1e-4f);
    for (auto* g : rig.groups)
      EXPECT_EQ(g->transform().localScale(), (eng::Vec3{rig.area->UIscaleCorrection, rig.area->UIscaleCorrection, 0}))
          << g->gameObject().name();
    EXPECT_EQ(rig.area->lastWidth, float(c.w));
    EXPECT_EQ(rig.area->lastHeight, float(c.h));
    // One line "w * h" per layout.
    const auto lines = InfoLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find(" * "), lines[0].rfind(" * "));
    // The line gives the panel's size in base pixels, not the screen's: 1080 x 2340 starts with
    // 590.769. Whole numbers are written without decimals.
    if (c.w == 720) EXPECT_EQ(lines[0], "720 * 1280");
    if (c.w == 1080 && c.h == 2340) EXPECT_EQ(lines[0].rfind("590.769", 0), 0u) << lines[0];
  }
}

TEST_F(UIAreaTest, TabletPresetWithTheFittedCamera) {
  Screen(1024, 1366);
  // The preset's rectangle is copied when the component is enabled, so its type and switch are set
  // inside the batch, before that happens.
  rt.BeginBatch();
  auto* rigObj = rt.CreateObject(CustomSafearea::RigName);
  auto* preset = rigObj->AddComponent<CustomSafearea>();
  preset->PhoneType = CustomSafearea::phone::IPADPRO2;
  preset->UseCustomSafeArea = true;
  rt.EndBatch();
  LayoutRig rig(rt);
  // The layout finds the preset rig itself, but the camera is given the rectangle by hand. Both
  // need the same one, or panel and camera would be fitted to different areas.
  rig.cameraRatio->UseCustomSafeArea = true;
  rig.cameraRatio->CustomSafeArea = preset->IPADPRO2;  // the camera sees the same pretended safe area
  Frame();
  EXPECT_EQ(rig.area->CustomSafeArea, (eng::Rect{0, 66, 1024, 1300}));
  // A = 1024 / 1300 is above both B and S = 1024 / 1366, so k = A / S = 1366 / 1300 = 1.0508 and
  // the size is 6.7249. The preset's centre is at 66 + 650 = 716, 33 px above 683, which gives the
  // panel y = 33 * (1280 / 1366) / 100 = 0.3092.
  EXPECT_NEAR(rig.camera->orthographicSize(), 6.7249f, 1e-3f);
  EXPECT_NEAR(rig.area->UIscaleCorrection, 6.4f / rig.camera->orthographicSize(), 1e-6f);
  EXPECT_NEAR(rig.area->UIscaleCorrection, 0.9517f, 1e-3f);
  EXPECT_NEAR(rig.panel->transform().localPosition().y, 0.3092f, 1e-3f);
}

TEST_F(UIAreaTest, TheTestRigChoosesTheRectangle) {
  struct Case {
    const char* what;
    bool rig;
    CustomSafearea::phone type;
    bool use;
    float panelH;  // base pixels on a 1536 x 2048 screen (c = 0.625)
  } cases[] = {
      {"no rig: the device's safe area", false, CustomSafearea::phone::FOLD, false, 1280},
      {"FOLD in use", true, CustomSafearea::phone::FOLD, true, 2100 * 0.625f},
      {"FOLD copied but not in use", true, CustomSafearea::phone::FOLD, false, 1280},
      {"CUSTOM in use", true, CustomSafearea::phone::CUSTOM, true, 1200 * 0.625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Runtime fresh;
    fresh.SetScreen(1536, 2048);
    // Without a rig the row's type plays no part. With one, the switch decides: a copied FOLD
    // rectangle that is not in use leaves the full 2048 px, 2048 * 0.625 = 1280.
    if (c.rig) {
      fresh.BeginBatch();
      auto* preset = fresh.CreateObject(CustomSafearea::RigName)->AddComponent<CustomSafearea>();
      preset->PhoneType = c.type;
      preset->UseCustomSafeArea = c.use;
      fresh.EndBatch();
    }
    LayoutRig rig(fresh);
    fresh.Step(1.0 / 60.0);
    EXPECT_EQ(rig.area->UseCustomSafeArea, c.use);
    EXPECT_NEAR(rig.panel->size().y, c.panelH, 0.01f);
  }
}

// A window that shows a --screen shrunk (fitted to a desktop) gets the preset in that
// screen's pixels, scaled along: the layout in base pixels is the full screen's, and the
// fitted box lands on the same part of the picture.
TEST_F(UIAreaTest, APresetScalesWithAShrunkWindow) {
  struct Layout {
    eng::Vec2 panelSize;
    eng::Vec3 panelPosition;
    float correction;
    eng::Rect box;  // the fitted box on screen, in pixels
  };
  // Runs one whole layout in a runtime of its own and returns plain values, because the rig's
  // objects do not outlive the call.
  auto layout = [](int w, int h) {
    eng::Runtime fresh;
    fresh.SetScreen(w, h);
    fresh.BeginBatch();
    auto* preset = fresh.CreateObject(CustomSafearea::RigName)->AddComponent<CustomSafearea>();
    preset->PhoneType = CustomSafearea::phone::IPADPRO2;
    preset->UseCustomSafeArea = true;
    // The screen size for which the preset's pixels are meant. At 512 x 683 the factor is 0.5, so
    // (0, 66, 1024, 1300) acts as (0, 33, 512, 650); at 1024 x 1366 it is 1.
    preset->PresetScreen = {1024, 1366};
    fresh.EndBatch();
    LayoutRig rig(fresh);
    auto* box = fresh.CreateObject("Box", &fresh.Find("Canvas")->transform())->AddComponent<eng::RectTransform>();
    box->size({1000, 400});
    box->gameObject().AddComponent<SafeAreaFit>();
    fresh.Step(1.0 / 60.0);
    return Layout{rig.panel->size(), rig.panel->transform().localPosition(), rig.area->UIscaleCorrection,
                  *eng::UI::ScreenRectOf(box->gameObject())};
  };
  const Layout full = layout(1024, 1366);
  EXPECT_NEAR(full.panelSize.x, 1024 * 1280 / 1366.0f, 0.01f);
  EXPECT_NEAR(full.panelPosition.y, 0.3092f, 1e-3f);
  const Layout half = layout(512, 683);
  // Base pixels cancel the shrinking: 512 * 1280 / 683 equals 1024 * 1280 / 1366. Only the box,
  // measured in screen pixels, comes out at half.
  EXPECT_NEAR(half.panelSize.x, full.panelSize.x, 0.01f);
  EXPECT_NEAR(half.panelSize.y, full.panelSize.y, 0.01f);
  EXPECT_NEAR(half.panelPosition.x, full.panelPosition.x, 1e-4f);
  EXPECT_NEAR(half.panelPosition.y, full.panelPosition.y, 1e-4f);
  EXPECT_NEAR(half.correction, full.correction, 1e-4f);
  EXPECT_NEAR(half.box.x, full.box.x / 2, 0.05f);
  EXPECT_NEAR(half.box.y, full.box.y / 2, 0.05f);
  EXPECT_NEAR(half.box.width, full.box.width / 2, 0.05f);
}

TEST_F(UIAreaTest, OwnCustomRectangleWithoutARig) {
  Screen(1536, 2048);
  LayoutRig rig(rt);
  rig.area->UseCustomSafeArea = true;  // with the initial (0, 0, 1536, 2050)
  Frame();
  // 2050 * 0.625 = 1281.25, against 1280 for the full screen. The tolerance is small enough to
  // tell the custom rectangle from a fallback to the device's.
  EXPECT_NEAR(rig.panel->size().y, 2050 * 0.625f, 0.01f);
}

TEST_F(UIAreaTest, PresetIsCopiedOnEnableAndOtherValuesKeepTheRectangle) {
  rt.BeginBatch();
  auto* o = rt.CreateObject("rig");
  // Starts inactive so that each activation in the loop is a fresh enable, which is the moment of
  // the copy.
  o->SetActive(false);
  auto* preset = o->AddComponent<CustomSafearea>();
  rt.EndBatch();
  const struct {
    CustomSafearea::phone type;
    eng::Rect want;
  } cases[] = {{CustomSafearea::phone::FOLD, {0, 0, 1536, 2100}},
               {CustomSafearea::phone::IPADPRO2, {0, 66, 1024, 1300}},
               {CustomSafearea::phone::CUSTOM, {0, 70, 720, 1200}},
               {static_cast<CustomSafearea::phone>(7), {0, 70, 720, 1200}}};
  // The order of the rows matters: the value 7 matches no preset, so it must show the rectangle
  // that the CUSTOM row before it left behind.
  for (const auto& c : cases) {
    preset->PhoneType = c.type;
    o->SetActive(true);
    EXPECT_EQ(preset->CustomSafeArea, c.want) << int(c.type);
    // Without switching off again, the next SetActive(true) would change nothing and no copy would
    // be made.
    o->SetActive(false);
  }
}

TEST_F(UIAreaTest, ThePanelLiesOnTheSafeAreaOnScreen) {
  struct Case {
    const char* what;
    int w, h;
    eng::Rect safe;
  } cases[] = {
      {"notch at the top", 1080, 2340, {0, 0, 1080, 2240}},
      {"notch and home bar", 1080, 2400, {0, 80, 1080, 2220}},
      {"inset at the left", 1080, 1920, {120, 0, 960, 1920}},
      {"full tablet", 1536, 2048, {0, 0, 1536, 2048}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Runtime fresh;
    fresh.SetScreen(c.w, c.h);
    fresh.SetSafeArea(c.safe);
    LayoutRig rig(fresh);
    fresh.Step(1.0 / 60.0);
    // Measures the result in screen pixels, after panel size, panel position and camera have
    // worked together; an error in one that the others do not cancel shows up here.
    ExpectScreenRect(rig.panel->gameObject(), c.safe, 0.5f);
    // A bar along the panel's top ends at the safe area's top edge.
    auto bar = eng::UI::ScreenRectOf(*rig.topBar);
    ASSERT_TRUE(bar.has_value());
    // y counts from the bottom, so the top edge is y + height. With notch and home bar that is 80
    // + 2220 = 2300 on a screen 2400 high.
    EXPECT_NEAR(bar->y + bar->height, c.safe.y + c.safe.height, 0.5f);
  }
}

TEST_F(UIAreaTest, RelaysOutOnASizeChangeNotOnASafeAreaChange) {
  Screen(720, 1280);
  LayoutRig rig(rt);
  Frame();
  EXPECT_EQ(rig.panel->size(), (eng::Vec2{720, 1280}));
  rt.SetSafeArea({0, 0, 720, 1180});
  Frame();
  // Had the layout run again, the panel would be 1180 high. The recorded screen size alone
  // triggers it, the same rule as for the main camera.
  EXPECT_EQ(rig.panel->size(), (eng::Vec2{720, 1280})) << "same screen size: no layout";
  Screen(1080, 2400);
  Frame();
  EXPECT_NEAR(rig.panel->size().x, 576, 0.01f);
  EXPECT_NEAR(rig.area->UIscaleCorrection, 0.8f, 1e-5f);
}

// Each layout scales a particle from its scene scale: the correction of the last layout
// alone decides its size, however many layouts came before.
TEST_F(UIAreaTest, ParticleScaleFollowsTheLastLayoutFromTheSceneScale) {
  struct Case {
    const char* what;
    int w2, h2;
    eng::Rect safe2;
    float want;  // of the scene scale 1
  } cases[] = {
      {"0.8205 then 1", 720, 1280, {0, 0, 720, 1280}, 1.0f},
      {"0.8205 twice", 540, 1170, {0, 0, 540, 1120}, 0.82051f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Runtime fresh;
    fresh.SetScreen(1080, 2340);
    fresh.SetSafeArea({0, 0, 1080, 2240});
    LayoutRig rig(fresh);
    // Must be cleared before the first step, since that step already runs a layout and scales the
    // particle.
    rig.scaler->uiarea = nullptr;  // unset: the layout on its own object
    fresh.Step(1.0 / 60.0);
    EXPECT_NEAR(rig.particle->transform().localScale().x, 0.82051f, 1e-4f);
    EXPECT_NEAR(rig.particle->transform().localScale().z, 0.82051f, 1e-4f) << "all three axes";
    // Both rows change the screen size, as a new safe area alone would start no layout. 540 x 1170
    // has the shape of 1080 x 2340, so the correction repeats; multiplying onto the last result
    // would give 0.8205 * 0.8205 = 0.673 instead.
    fresh.SetScreen(c.w2, c.h2);
    fresh.SetSafeArea(c.safe2);
    fresh.Step(1.0 / 60.0);
    const eng::Vec3 s = rig.particle->transform().localScale();
    EXPECT_NEAR(s.x, c.want, 1e-4f);
    EXPECT_NEAR(s.y, c.want, 1e-4f);
    EXPECT_NEAR(s.z, c.want, 1e-4f);
  }
  // Seven refits between two narrow screens, as a resized window or a rotating phone gives.
  eng::Runtime fresh;
  LayoutRig rig(fresh);
  // Set before the first layout, so 2 is the scene scale from which each later layout starts.
  rig.particle->transform().localScale({2, 2, 2});
  for (int i = 0; i < 7; ++i) {
    // Neighbouring widths differ, so each step lays out anew. The last one, i = 6, is 1080 x 2400
    // with correction 0.8, so the particle must end at 2 * 0.8 = 1.6 whatever the 600 px layouts
    // did between.
    fresh.SetScreen(i % 2 ? 600 : 1080, 2400);
    fresh.Step(1.0 / 60.0);
  }
  EXPECT_NEAR(rig.area->UIscaleCorrection, 0.8f, 1e-5f);
  EXPECT_NEAR(rig.particle->transform().localScale().x, 2 * 0.8f, 1e-4f);
}

TEST_F(UIAreaTest, AnEmptyParticleListAndMissingPartsLeaveTheLayoutWhole) {
  Screen(1080, 2400);
  LayoutRig rig(rt);
  rig.scaler->particles.clear();
  // Taken away before the first frame, so the first layout already meets the null parts. The
  // correction, the scale of a remaining group and a log without errors show that it ran through
  // to the end.
  rig.area->LeftTop = nullptr;
  rig.area->WhateOut = nullptr;
  Frame();
  EXPECT_NEAR(rig.area->UIscaleCorrection, 0.8f, 1e-5f);
  EXPECT_NEAR(rig.groups[3]->transform().localScale().x, 0.8f, 1e-5f);
  for (auto& l : eng::Log::Take()) EXPECT_FALSE(l.error) << l.text;
}

// A box that fits itself into the safe area: centred on it, shrunk (never grown) until it
// leaves 24 base pixels on every side; the preview rig's rectangle stands for the device.
TEST(SafeAreaFitTest, CentresAndShrinksTheBoxIntoTheSafeArea) {
  struct Case {
    const char* what;
    int w, h;
    eng::Rect safe;       // the device's
    bool rig;             // a "forDisplayTest" rig with its CUSTOM preset (0, 70, 720, 1200)
    float scale;          // of the box
    eng::Vec2 position;   // its centre, base pixels from the canvas centre
  } cases[] = {
      {"base screen", 720, 1280, {0, 0, 720, 1280}, false, 1, {0, 0}},
      {"narrow phone", 600, 2400, {0, 0, 600, 2400}, false, (600 * 0.53333f - 48) / 600, {0, 0}},
      {"left inset", 1080, 2400, {120, 0, 960, 2400}, false, (960 * 0.53333f - 48) / 600, {32, 0}},
      {"landscape: the height decides", 2400, 1080, {0, 0, 2400, 1080}, false, 1, {0, 0}},
      {"short safe area", 720, 1280, {0, 400, 720, 440}, false, (440.0f - 48) / 400, {0, -20}},
      {"preview rig", 720, 1280, {0, 0, 720, 1280}, true, 1, {0, 30}},
  };
  // The scale is the smaller of (safe width - 48) / 600 and (safe height - 48) / 400 in base
  // pixels, at most 1. On the narrow phone 600 * 0.5333 = 320 leaves 272 / 600 = 0.453; the short
  // area leaves 392 / 400 = 0.98.
  for (const Case& c : cases) {
    eng::Runtime rt;
    rt.SetScreen(c.w, c.h);
    rt.SetSafeArea(c.safe);
    if (c.rig) {
      auto* rig = rt.CreateObject(CustomSafearea::RigName)->AddComponent<CustomSafearea>();
      rig->PhoneType = CustomSafearea::phone::CUSTOM;
      rig->UseCustomSafeArea = true;
    }
    auto* box = rt.CreateObject("Box")->AddComponent<eng::RectTransform>();
    box->size({600, 400});
    box->gameObject().AddComponent<SafeAreaFit>();
    rt.Step(1.0 / 60);
    EXPECT_NEAR(box->transform().localScale().x, c.scale, 1e-3f) << c.what;
    // In base pixels, without the division by 100 used for the panel. For the left inset the
    // centres are 600 and 540, and 60 * 0.5333 = 32; for the preview rig 70 + 600 = 670 lies 30
    // above 640.
    EXPECT_NEAR(box->anchoredPosition().x, c.position.x, 0.05f) << c.what;
    EXPECT_NEAR(box->anchoredPosition().y, c.position.y, 0.05f) << c.what;
  }
}
