/*
 * Starts small games from levels written in the code and checks the assembled scene from the
 * outside: the named objects and their components, the state dump, the drag points, the vibration
 * setting and the fit of the clear panel. Input goes in as pointer events or through the fixture's
 * helpers, and takes effect as frames are stepped. The checks therefore follow a step or a wait,
 * then read the live components or the dump. A game must be running before objects are looked up
 * or GameSceneState is asked for anything.
 */
#include "engine/physics/Collider2D.h"
#include "engine/render/Fonts.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/MapInfo.h"
#include "game/panels/EventController.h"
#include "game/player/VIBRATE.h"
#include "game/scenes/GameFixture.h"
#include "game/scenes/GameSceneState.h"

namespace {

using GameScene = GameFixture;

// The table repeats past its end, so with two records level 3 plays the first one again: three
// columns by two rows with a hole at the top right, and a hand of 2 and 3.
const std::vector<TestLevel> kLevels{{{"0 0 _", "2 0 0"}, {2, 3}, 7}, {{"0 0"}, {1}}};

TEST_F(GameScene, CarriesTheNamedObjectsAndTemplates) {
  Start(kLevels, 3, true);
  auto* gmObj = rt.Find("GameManager");
  EXPECT_NE(gmObj->GetComponent<GameManager>(), nullptr);
  EXPECT_NE(gmObj->GetComponent<StageManager>(), nullptr);
  EXPECT_NE(gmObj->GetComponent<EventController>(), nullptr);
  EXPECT_NE(rt.Find("GameData")->GetComponent<Data>(), nullptr);
  EXPECT_NE(rt.Find("GameData")->GetComponent<VIBRATE>(), nullptr);
  EXPECT_NE(rt.Find("Tutorial")->GetComponent<Tutorial>(), nullptr);
  EXPECT_NE(rt.FindComponent<MapInfo>(), nullptr);
  EXPECT_NE(rt.FindWithTag("BackgroundCamera"), nullptr);
  EXPECT_EQ(eng::Camera::main()->orthographicSize(), 6.4f);
  ASSERT_NE(rt.Find("ForVideo"), nullptr);
  EXPECT_FALSE(rt.Find("ForVideo")->activeSelf()) << "hidden by the referee at start";
  for (const char* name : {"Restart", "SKIP", "Vibrate"}) {
    ASSERT_NE(rt.Find(name), nullptr) << name;
    EXPECT_NE(rt.Find(name)->GetComponent<eng::Button>(), nullptr) << name;
    EXPECT_TRUE(eng::UI::ScreenCenterOf(*rt.Find(name)).has_value()) << name;
    // Screen y grows upward, so a centre above 1100 is near the top edge.
    EXPECT_GT(eng::UI::ScreenCenterOf(*rt.Find(name))->y, 1100) << name << " sits at the top";
  }
  EXPECT_FALSE(RestartControl()->IsUsable()) << "unusable until the first placement settles";

  Card* card = stage->HandCards[0].get();
  EXPECT_EQ(card->gameObject().tag(), "Card");
  const auto& comps = card->gameObject().components();
  // Both indices start at the component count, meaning not found. A card without a Rigidbody2D
  // fails the comparison below, because no index can exceed that count.
  size_t body = comps.size(), box = comps.size();
  for (size_t i = 0; i < comps.size(); ++i) {
    if (dynamic_cast<eng::Rigidbody2D*>(comps[i].get())) body = i;
    if (dynamic_cast<eng::BoxCollider2D*>(comps[i].get())) box = i;
  }
  EXPECT_LT(body, box) << "the moving body comes before its collider";
  EXPECT_NE(card->GetComponent<CardAutoMove>(), nullptr);
  EXPECT_EQ(card->Label()->text(), "2");
  EXPECT_EQ(card->spriteRenderer->color(), ColorDefine::GetColor(2));
  EXPECT_EQ(card->gameObject().transform().parent(), &rt.Find("CardCreatedArea")->transform());
  EXPECT_NE(TileAt(0, 0)->GetComponent<eng::BoxCollider2D>(), nullptr);
  EXPECT_EQ(TileAt(0, 0)->GetComponent<eng::Rigidbody2D>(), nullptr) << "tiles are static";
}

TEST_F(GameScene, DumpReadsTheStage) {
  Start(kLevels, 3, true);
  eng::Json::Value dump = eng::Json::Value::object();
  GameSceneState::ExtendDump(dump);
  EXPECT_EQ(dump["level"], 3);
  EXPECT_EQ(dump["cols"], 3);
  EXPECT_EQ(dump["rows"], 2);
  // Rows come first and the hole "_" reads as -1, while an empty cell reads as 0.
  EXPECT_EQ(dump["board"], eng::Json::Parse("[[0,0,-1],[2,0,0]]"));
  EXPECT_EQ(dump["hand"], eng::Json::Parse("[2,3]"));
  // Counts the cards on the board and in the hand together: the 2 on the board plus the 2 and 3 in
  // hand.
  EXPECT_EQ(dump["cards"], 3);
  EXPECT_EQ(dump["isCardMoving"], false);
  EXPECT_EQ(dump["restart"]["usable"], false);
  EXPECT_EQ(dump["clearPanel"]["active"], false);
  EXPECT_EQ(dump["tutorial"]["handVisible"], false);

  Drag(1, 1, 1);  // the 3 beside the 2: the 2 left meets its 2 only away from the 3
  // Gives the placement time to settle, since Restart stays unusable until then and the verdict
  // must no longer be deciding.
  Wait(0.2);
  // The same object is filled a second time, so the earlier values under these keys must be
  // replaced, not kept.
  GameSceneState::ExtendDump(dump);
  EXPECT_EQ(dump["board"], eng::Json::Parse("[[0,0,-1],[2,3,0]]"));
  EXPECT_EQ(dump["hand"], eng::Json::Parse("[2]"));
  EXPECT_EQ(dump["restart"]["usable"], true);
  EXPECT_EQ(dump["restart"]["pulsing"], true) << "no line clears from here, though a 2 is on the board";
  EXPECT_GT(dump["restart"]["scale"].get<float>(), 1.0f);
  EXPECT_EQ(dump["restart"]["verdict"], eng::Json::Parse(R"({"deciding":false,"lost":true,"byTheBoard":false})"));
}

TEST_F(GameScene, DragPointsLandTheCardOnItsCell) {
  // The landing spot must be the same with record mode on and off; the mode only decides whether
  // ForVideo shows during the drag.
  for (bool record : {false, true}) {
    GameSceneSettings settings;
    settings.recordMode = record;
    FreshGame game(*this, kLevels, 3, true, settings);
    eng::Runtime& local = game.rt;
    auto* s = local.Find("GameManager")->GetComponent<StageManager>();
    // Out-of-range requests give no points: the hand has indices 0 and 1, and the columns run from
    // 0 to 2.
    EXPECT_FALSE(GameSceneState::DragPoints(2, 0, 0).has_value());
    EXPECT_FALSE(GameSceneState::DragPoints(0, 3, 0).has_value());
    auto points = GameSceneState::DragPoints(0, 1, 0);
    ASSERT_TRUE(points.has_value());
    Card* card = s->HandCards[0].get();
    local.input().Push({eng::PointerEvent::Type::Down, points->first, 0, true});
    local.Step(Dt);
    EXPECT_TRUE(card->IsMovingUseMouse()) << "record " << record;
    local.input().Push({eng::PointerEvent::Type::Move, points->second, 0, true});
    local.Step(Dt);
    // Tiles and OnBoardCards are indexed column first, so [1][0] is column 1 of the top row,
    // unlike the dump's board, which lists rows first.
    const eng::Vec3 tile = s->Tiles[1][0]->transform().position();
    // An orthographic size of 6.4 makes the view 12.8 units high. On a screen 1280 pixels high one
    // pixel is then 0.01 units, so the tolerance allows about one pixel of rounding.
    EXPECT_NEAR(card->transform().position().x, tile.x, 0.011) << "record " << record;
    EXPECT_NEAR(card->transform().position().y, tile.y, 0.011) << "record " << record;
    EXPECT_EQ(local.Find("ForVideo")->activeSelf(), record);
    local.Step(Dt);  // contacts of the new position reach the tiles after the physics step
    local.Step(Dt);
    local.input().Push({eng::PointerEvent::Type::Up, points->second, 0, true});
    local.Step(Dt);
    EXPECT_EQ(s->OnBoardCards[1][0].get(), &card->gameObject()) << "record " << record;
    EXPECT_FALSE(local.Find("ForVideo")->activeSelf());
  }
}

TEST_F(GameScene, VibrationControlFlipsTheSettingAndTheClearUsesIt) {
  Start({{{"1 0"}, {1}}, {{"1 0"}, {1}}}, 1, true);
  // The starting value is read rather than assumed, so the flip is checked whichever way the
  // setting begins.
  const bool before = Data::GameData->VIBRATE;
  Press("Vibrate");
  EXPECT_EQ(Data::GameData->VIBRATE, !before);
  EXPECT_EQ(rt.Find("On")->activeSelf(), !before);
  // Brings the setting to off if the first press turned it on; the zero count at the end needs the
  // clear to happen with vibration off.
  if (Data::GameData->VIBRATE) Press("Vibrate");
  ASSERT_FALSE(Data::GameData->VIBRATE);
  // The 1 lands beside the board's 1 and they merge into a single 2, which clears the level and
  // opens the panel.
  Drag(0, 1, 0);
  Wait(0.6);
  ASSERT_TRUE(PanelActive());
  EXPECT_EQ(eng::Device::VibrationCount(), 0);
}

// The clear panel's texts show at their own size wherever they fit (ordinary phones of
// 16:9 and 20:9, a notch's safe area), and shrink only on a screen too narrow for the
// widest line; on every screen they stay inside the safe area with room to spare.
TEST_F(GameScene, ClearPanelTextsKeepTheirSizeWhereTheyFit) {
  struct Case {
    int w, h;
    eng::Rect safe;
    // Whether the texts keep scale 1. Screens are measured against a base height of 1280:
    // 1080x2400 is 576 base pixels wide, but 600x2400 only 320, or 272 after the 24 kept free on
    // both sides.
    bool fullSize;
  } cases[] = {
      {720, 1280, {0, 0, 720, 1280}, true},
      {1080, 1920, {0, 0, 1080, 1920}, true},
      {1080, 2400, {0, 0, 1080, 2400}, true},
      {1080, 2340, {0, 0, 1080, 2240}, true},
      {600, 2400, {0, 0, 600, 2400}, false},
  };
  Start(kLevels, 3, true);
  eng::GameObject* texts = rt.Find("ClearTexts");
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h);
    // The panel is closed while the screen changes and opened again afterwards, so the scale
    // measured belongs to a panel opened on the new screen.
    rt.Find("ClearPanel")->SetActive(false);
    rt.SetScreen(c.w, c.h);
    rt.SetSafeArea(c.safe);
    Step(2);
    rt.Find("ClearPanel")->SetActive(true);
    Step(2);
    const float scale = texts->transform().localScale().x;
    if (c.fullSize)
      EXPECT_EQ(scale, 1.0f) << name;
    else
      EXPECT_LT(scale, 1.0f) << name;
    const eng::Rect r = *eng::UI::ScreenRectOf(*texts);
    // For a height of 2400 this is 45 screen pixels. It follows the full screen height, even where
    // the safe area is shorter.
    const float inset = 24 * float(c.h) / 1280;  // base pixels kept free, in screen pixels
    EXPECT_GE(r.x, c.safe.x + inset - 0.5f) << name;
    EXPECT_LE(r.x + r.width, c.safe.x + c.safe.width - inset + 0.5f) << name;
    // The box holds the widest praise word at the praise's size.
    const float praise = eng::Fonts::Get().TextSize("Impressive!", Panel()->Wonderful->fontSize()).x;
    // The text width is in base pixels, so it is multiplied by the fitted scale and by the
    // screen's ratio to 1280 before it is compared with the box in screen pixels.
    EXPECT_GE(r.width + 0.5f, praise * scale * float(c.h) / 1280) << name;
  }
}

}  // namespace
