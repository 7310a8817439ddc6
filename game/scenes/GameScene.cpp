#include "game/scenes/GameScene.h"

#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/board/Tile.h"
#include "game/cards/Card.h"
#include "game/cards/CardAutoMove.h"
#include "game/guidance/Hand.h"
#include "game/guidance/Tutorial.h"
#include "game/level/MapInfo.h"
#include "game/panels/ControlLook.h"
#include "game/panels/Daily.h"
#include "game/panels/RestartVerdict.h"
#include "game/panels/EventController.h"
#include "game/panels/RuleLine.h"
#include "game/panels/TableEndPanel.h"
#include "game/panels/Undo.h"
#include "game/player/AnalyticsSetting.h"
#include "game/player/AttributionSetting.h"
#include "game/player/Data.h"
#include "game/player/SaveNotice.h"
#include "game/player/SocialSdkSetting.h"
#include "game/player/Util.h"
#include "game/player/VIBRATE.h"
#include "game/scenes/Art.h"
#include "game/scenes/Controls.h"
#include "game/scenes/GameSceneUI.h"
#include "game/scenes/OrientationLayout.h"
#include "game/scenes/SceneParts.h"
#include "game/screen/CameraRatio.h"
#include "game/SceneNames.h"
#include "game/sound/GameSound.h"

namespace {

constexpr int kBackgroundLayer = 8;
constexpr float kHandAreaY = -3.6f;
constexpr eng::Color kBackground{0.97f, 0.95f, 0.91f, 1};
constexpr eng::Color kTileRim{0.84f, 0.81f, 0.77f, 1};
constexpr eng::Color kCardShadow{0.22f, 0.2f, 0.26f, 0.45f};
constexpr eng::Color kRuleInk{0.27f, 0.24f, 0.28f, 1};

eng::SpriteRenderer* AddRounded(eng::GameObject* obj, float side, float radius, eng::Color c, int order) {
  auto* s = obj->AddComponent<eng::SpriteRenderer>();
  s->SetRoundedRect({side, side}, radius);
  s->color(c);
  s->sortingOrder(order);
  return s;
}

// Tile: a rim sprite of its own and a static collider; the two covers in front of it.
eng::GameObject* MakeTile() {
  auto& rt = eng::RT();
  auto* obj = rt.CreateObject("Tile");
  AddRounded(obj, 1.04f, 0.18f, kTileRim, 0);
  obj->AddComponent<eng::BoxCollider2D>()->size({1, 1});
  auto* base = rt.CreateObject("BaseCover", &obj->transform());
  base->transform().localPosition({0, 0, -0.01f});
  auto* baseSprite = AddRounded(base, 0.96f, 0.16f, eng::Color::White(), 1);
  baseSprite->enabled(false);
  auto* cover = rt.CreateObject("ColorCover", &obj->transform());
  cover->transform().localPosition({0, 0, -0.02f});
  auto* coverSprite = AddRounded(cover, 0.96f, 0.16f, eng::Color::White(), 2);
  auto* tile = obj->AddComponent<Tile>();
  tile->BaseCover = baseSprite;
  tile->ColorCover = coverSprite;
  return obj;
}

// Card: a moving body (added before its collider), tinted body, shadow and label.
eng::GameObject* MakeCard() {
  auto& rt = eng::RT();
  auto* obj = rt.CreateObject("Card");
  obj->tag(scene_names::CardTag);
  auto* shadow = rt.CreateObject("Shadow", &obj->transform());
  shadow->transform().localPosition({0, -0.05f, 0.01f});
  AddRounded(shadow, 0.96f, 0.2f, kCardShadow, 0);
  auto* body = AddRounded(obj, 0.96f, 0.2f, eng::Color::White(), 1);
  auto* label = rt.CreateObject("Number", &obj->transform());
  label->transform().localPosition({0, 0, -0.01f});
  auto* text = label->AddComponent<eng::TextMesh>();
  text->characterSize(0.56f);
  text->color(eng::Color::White());
  text->sortingOrder(2);
  obj->AddComponent<eng::Rigidbody2D>();
  obj->AddComponent<eng::BoxCollider2D>()->size({1, 1});
  auto* card = obj->AddComponent<Card>();
  card->spriteRenderer = body;
  obj->AddComponent<CardAutoMove>();
  return obj;
}

// Both cameras fit themselves to the screen and its safe area; the background one keeps
// the base width in view on narrow screens. The main one stands on a rig that the layout
// moves to where the view centres sideways.
eng::Camera* BuildCameras(eng::Runtime& rt, OrientationLayout& layout) {
  auto* bg = rt.CreateObject("Background Camera");
  bg->tag(scene_names::BackgroundCameraTag);
  bg->transform().position({0, 0, -10});
  auto* bgCam = bg->AddComponent<eng::Camera>();
  bgCam->orthographicSize(6.4f);
  bgCam->backgroundColor(kBackground);
  bgCam->depth(-1);
  bgCam->cullingMask(1u << kBackgroundLayer);
  layout.Cameras.emplace_back(bg->AddComponent<CameraRatio>());

  auto* rig = rt.CreateObject("Main Camera Rig");
  layout.CameraRig = rig;
  auto* main = rt.CreateObject("Main Camera", &rig->transform());
  main->tag("MainCamera");
  main->transform().position({0, 0, -10});
  auto* cam = main->AddComponent<eng::Camera>();
  cam->orthographicSize(6.4f);
  cam->clearFlags(eng::Camera::Clear::DepthOnly);
  cam->cullingMask(~(1u << kBackgroundLayer));
  layout.Cameras.emplace_back(main->AddComponent<CameraRatio>());
  return cam;
}

// The level table.
MapInfo* BuildLevelTable(eng::Runtime& rt) {
  auto* mapObj = rt.CreateObject("MapInfo");
  return mapObj->AddComponent<MapInfo>();
}

// The player record, with the vibration setting it keeps.
void BuildPlayerData(eng::Runtime& rt, const GameSceneUI& ui, SceneParts& parts) {
  auto* dataObj = rt.CreateObject(scene_names::GameData);
  auto* vibrate = dataObj->AddComponent<VIBRATE>();
  vibrate->On = ui.vibrateOn;
  dataObj->AddComponent<Data>()->startLevel = parts.settings.startLevel;
  dataObj->AddComponent<SaveNotice>()->Text = ui.saveNotice;
  parts.vibrate = vibrate;
}

// Every control's own component, from its row.
void BuildControls(const GameSceneUI& ui, SceneParts& parts) {
  const auto& rows = ControlRow::All();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].build) rows[i].build(*ui.controls[i], parts);
  // The controls that take no taps for much of the play say so by fading. Added after
  // their own components, so the face follows their step in the same frame (a still
  // window steps no frame after it).
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].face == ControlRow::Face::DimWhenIdle) ui.controls[i]->AddComponent<ControlLook>()->DimWhenIdle = true;
}

// The referee, the stage with its templates and texts, the clear events, and the
// restart and skip buttons that reach the referee; the hand's area comes first.
void BuildReferee(eng::Runtime& rt, const GameSceneUI& ui, const GameSceneSettings& s, MapInfo* map,
                  OrientationLayout& layout, SceneParts& parts) {
  auto* area = rt.CreateObject("CardCreatedArea");
  area->transform().position({0, kHandAreaY, 0});

  auto* gmObj = rt.CreateObject(scene_names::GameManager);
  auto* gm = gmObj->AddComponent<GameManager>();
  gm->IsRecordMode = s.recordMode;
  auto* stage = gmObj->AddComponent<StageManager>();
  stage->TileTemplate = MakeTile;
  stage->CardTemplate = MakeCard;
  stage->CardCreatedArea = area;
  stage->StageGoalNumber = ui.goalText;
  stage->LevelDisplay = ui.levelText;
  stage->TableErrorText = ui.errorText;
  stage->MapData = map;
  layout.Stage = stage;
  gmObj->AddComponent<RestartVerdict>()->Stage = stage;
  auto* events = gmObj->AddComponent<EventController>();
  events->Clear = ui.clearPanel;
  events->LevelRestart = ui.restart;
  parts.referee = gm;
  parts.stage = stage;
  parts.events = events;
}

// Every control answers a tap with the same short sound (after its own action, so
// switching Sound on is heard and switching it off is not).
void AddTapSounds(const GameSceneUI& ui) {
  for (eng::GameObject* control : ui.controls)
    if (auto* button = control->GetComponent<eng::Button>())
      button->onClick().AddListener([] { GameSound::Play(GameSound::Cue::Tap); });
}

// The tutorial and its hand, hidden until a lesson shows it.
Tutorial* BuildTutorial(eng::Runtime& rt, bool tutorialUse) {
  auto* tutorialObj = rt.CreateObject(scene_names::Tutorial);
  auto* tutorial = tutorialObj->AddComponent<Tutorial>();
  tutorial->isTutorialUse = tutorialUse;
  auto* handObj = rt.CreateObject("Hand", &tutorialObj->transform());
  auto* handSprite = handObj->AddComponent<eng::SpriteRenderer>();
  handSprite->size({1.5f, 1.5f});
  handSprite->sortingOrder(10);
  auto* hand = handObj->AddComponent<Hand>();
  hand->Drop = Art::HandDrop();
  hand->Press = Art::HandPress();
  hand->HandObject = handObj;
  handSprite->sprite(hand->Drop);
  tutorial->hand = hand;
  handObj->SetActive(false);
  return tutorial;
}

// The rule in words on level 3, between the board and the hand, hidden until it shows.
RuleLine* BuildRuleLine(eng::Runtime& rt) {
  auto* ruleObj = rt.CreateObject(scene_names::RuleLine);
  auto* ruleText = rt.CreateObject("RuleText", &ruleObj->transform());
  auto* ruleLabel = ruleText->AddComponent<eng::TextMesh>();
  ruleLabel->text(RuleLine::Shown());
  ruleLabel->characterSize(RuleLine::CharacterSize);
  ruleLabel->color(kRuleInk);
  ruleLabel->sortingOrder(2);
  ruleText->SetActive(false);
  auto* rule = ruleObj->AddComponent<RuleLine>();
  rule->Label = ruleLabel;
  return rule;
}

// Hands every part the collaborators it works with, and subscribes the parts that follow
// play to the referee's events, each topic in the order its listeners should hear.
void Wire(const GameSceneUI& ui, SceneParts& p) {
  GameManager& gm = *p.referee;
  StageManager& stage = *p.stage;
  stage.Referee = &gm;
  gm.StageManager = &stage;
  gm.Outside = p.daily;
  gm.HoldBeforeWrap = [end = eng::Ref<TableEndPanel>(ui.tableEnd)] { return end && end->HoldBeforeWrap(); };
  ui.tableEnd->Gate = p.Gate();
  p.tutorial->gameManager = &gm;
  if (Hand* hand = p.tutorial->hand.get()) hand->GameManager = &gm;
  p.rule->Stage = &stage;
  const auto& rows = ControlRow::All();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].wire) rows[i].wire(*ui.controls[i], p);

  RefereeEvents& on = gm.Events;
  const eng::Ref<EventController> events(p.events);
  const eng::Ref<Undo> undo(ui.undo->GetComponent<Undo>());
  const eng::Ref<Tutorial> tutorial(p.tutorial);
  auto restartOff = [events] {
    if (events) events->LevelRestartButtonEvent(false);
  };
  auto hideTutorial = [tutorial] {
    if (tutorial) tutorial->IsShowTutorial(false);
  };
  // Undo keeps the restart control's state from before the move, so it hears first.
  on.Placed.Subscribe([undo](BoardCoordinate, int32_t) {
    if (undo) undo->Remember();
  });
  on.Placed.Subscribe([](BoardCoordinate, int32_t) { GameSound::Play(GameSound::Cue::Place); });
  on.Placed.Subscribe([restartOff](BoardCoordinate, int32_t) { restartOff(); });
  on.Merged.Subscribe([](int32_t number, bool chained) {
    GameSound::Play(GameSound::Cue::Merge, number);
    if (chained) GameSound::Play(GameSound::Cue::Chain);
  });
  on.Merged.Subscribe([restartOff](int32_t, bool) { restartOff(); });
  on.Settled.Subscribe([events] {
    if (events) events->LevelRestartButtonEvent(true);
  });
  // The verdict judges a settled board once everything has heard of the settle (the
  // restart control usable again), so a pulse it starts comes after that.
  if (auto* verdict = gm.gameObject().GetComponent<RestartVerdict>()) {
    verdict->Listen(on);
    gm.JudgeRestart = [v = eng::Ref<RestartVerdict>(verdict)] {
      if (v) v->Begin();
    };
  }
  on.RestartRecommended.Subscribe([events] {
    if (events) events->RecommendRestartButton();
  });
  // A clear: the tutorial levels end their demonstration, analytics hears of a table
  // level's clear, then the sound, the restart control off and the clear panel.
  on.Cleared.Subscribe([hideTutorial](int32_t level, bool outside) {
    if (!outside && level <= 2) hideTutorial();
  });
  on.Cleared.Subscribe([](int32_t level, bool outside) {
    if (!outside) Util::SendData(level, "_c");
  });
  on.Cleared.Subscribe([](int32_t, bool) { GameSound::Play(GameSound::Cue::Clear); });
  on.Cleared.Subscribe([events](int32_t, bool) {
    if (!events) return;
    events->LevelRestartButtonEvent(false);
    events->ClearShow();
  });
  // Leaving a tutorial level by any path (continue, restart, skip, an undo's reset) ends
  // its demonstration; the next build of a tutorial level starts it again.
  on.LevelChanged.Subscribe(restartOff);
  on.LevelChanged.Subscribe(hideTutorial);
}

// The pointer a recorded video shows.
void BuildVideoPointer(eng::Runtime& rt) {
  auto* video = rt.CreateObject(scene_names::ForVideo);
  auto* pointer = video->AddComponent<eng::SpriteRenderer>();
  pointer->SetCircle(0.5f);
  pointer->color({1, 1, 1, 0.7f});
  pointer->sortingOrder(20);
}

// The outside services, last in the scene: the social SDK wakes after the player data
// and the level table have woken, and the analytics check and the attribution SDK
// start after the stage and the referee have started.
void BuildOutsideServices(eng::Runtime& rt, const std::string& attributionAppToken) {
  auto* services = rt.CreateObject("OutsideServices");
  services->AddComponent<SocialSdkSetting>();
  services->AddComponent<AnalyticsSetting>();
  services->AddComponent<AttributionSetting>()->AppToken = attributionAppToken;
}

}  // namespace

ControlGate SceneParts::Gate() const { return ControlGate{referee, stage, ui.clearPanel}; }

// The parts in the order they wake, which is the order they are made. The layout comes
// first: it steps before the fitting it sets up.
void BuildGameScene(eng::Runtime& rt, const GameSceneSettings& s) {
  auto* layout = rt.CreateObject(scene_names::Orientation)->AddComponent<OrientationLayout>();
  eng::Camera* mainCamera = BuildCameras(rt, *layout);
  const GameSceneUI ui = GameSceneUI::Build(rt, mainCamera, *layout, s.displayTest, s.displayTestScreen);
  MapInfo* map = BuildLevelTable(rt);
  SceneParts parts{ui, s};
  BuildPlayerData(rt, ui, parts);
  BuildControls(ui, parts);
  BuildReferee(rt, ui, s, map, *layout, parts);
  parts.tutorial = BuildTutorial(rt, s.tutorialUse);
  parts.rule = BuildRuleLine(rt);
  Wire(ui, parts);
  AddTapSounds(ui);
  BuildVideoPointer(rt);
  if (s.outsideServices) BuildOutsideServices(rt, s.attributionAppToken);
}
