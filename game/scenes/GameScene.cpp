#include "game/scenes/GameScene.h"

#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/board/Tile.h"
#include "game/cards/Card.h"
#include "game/cards/CardAutoMove.h"
#include "game/guidance/Hand.h"
#include "game/guidance/Tutorial.h"
#include "game/level/MapInfo.h"
#include "game/panels/ButtonRecommend.h"
#include "game/panels/EventController.h"
#include "game/panels/LevelRestart.h"
#include "game/panels/SimpleClearPanel.h"
#include "game/player/Data.h"
#include "game/player/VIBRATE.h"
#include "game/scenes/Art.h"

namespace {

constexpr int kBackgroundLayer = 8;
constexpr float kHandAreaY = -3.6f;
constexpr eng::Color kBackground{0.97f, 0.95f, 0.91f, 1};
constexpr eng::Color kTileRim{0.84f, 0.81f, 0.77f, 1};
constexpr eng::Color kCardShadow{0.22f, 0.2f, 0.26f, 0.45f};
constexpr eng::Color kInk{0.27f, 0.24f, 0.28f, 1};
constexpr eng::Color kControl{0.42f, 0.38f, 0.5f, 1};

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
  obj->tag("Card");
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

eng::RectTransform* AddRect(eng::GameObject* obj, eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size) {
  auto* r = obj->AddComponent<eng::RectTransform>();
  r->anchors(anchor, anchor);
  r->anchoredPosition(position);
  r->size(size);
  return r;
}

eng::UIText* AddText(eng::Runtime& rt, const char* name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                     eng::Vec2 size, int fontSize, eng::Color color, std::string text) {
  auto* obj = rt.CreateObject(name, parent);
  AddRect(obj, anchor, pos, size);
  auto* t = obj->AddComponent<eng::UIText>();
  t->fontSize(fontSize);
  t->color(color);
  t->text(std::move(text));
  t->raycastTarget(false);
  return t;
}

eng::UIImage* AddIcon(eng::Runtime& rt, const char* name, eng::Transform* parent,
                      std::shared_ptr<const eng::Sprite> sprite) {
  auto* obj = rt.CreateObject(name, parent);
  obj->AddComponent<eng::RectTransform>()->Stretch();
  auto* img = obj->AddComponent<eng::UIImage>();
  img->sprite(std::move(sprite));
  img->raycastTarget(false);
  return img;
}

// A round-cornered control at the top of the screen; its scene object takes the taps.
eng::GameObject* AddControl(eng::Runtime& rt, const char* name, eng::Transform* canvas, eng::Vec2 anchor, eng::Vec2 pos,
                            std::shared_ptr<const eng::Sprite> icon) {
  auto* obj = rt.CreateObject(name, canvas);
  AddRect(obj, anchor, pos, {96, 96});
  auto* img = obj->AddComponent<eng::UIImage>();
  img->shape(eng::Shape::RoundedRect);
  img->cornerRadius(26);
  img->color(kControl);
  AddIcon(rt, "Icon", &obj->transform(), std::move(icon));
  return obj;
}

void BuildCameras(eng::Runtime& rt) {
  auto* bg = rt.CreateObject("Background Camera");
  bg->tag("BackgroundCamera");
  bg->transform().position({0, 0, -10});
  auto* bgCam = bg->AddComponent<eng::Camera>();
  bgCam->orthographicSize(6.4f);
  bgCam->backgroundColor(kBackground);
  bgCam->depth(-1);
  bgCam->cullingMask(1u << kBackgroundLayer);

  auto* main = rt.CreateObject("Main Camera");
  main->tag("MainCamera");
  main->transform().position({0, 0, -10});
  auto* cam = main->AddComponent<eng::Camera>();
  cam->orthographicSize(6.4f);
  cam->clearFlags(eng::Camera::Clear::DepthOnly);
  cam->cullingMask(~(1u << kBackgroundLayer));
}

eng::GameObject* BuildClearPanel(eng::Runtime& rt) {
  auto* canvasObj = rt.CreateObject("ClearCanvas");
  canvasObj->AddComponent<eng::Canvas>()->sortingOrder(10);
  auto* panel = rt.CreateObject("ClearPanel", &canvasObj->transform());
  panel->AddComponent<eng::RectTransform>()->Stretch();
  auto* veil = panel->AddComponent<eng::UIImage>();  // catches every tap while shown
  veil->color({1, 1, 1, 0.86f});
  auto* p = &panel->transform();
  const eng::Vec2 mid{0.5f, 0.5f};
  auto* praise = AddText(rt, "Wonderful", p, mid, {0, 140}, {700, 120}, 84, kInk, "");
  AddText(rt, "LevelComplete", p, mid, {0, 30}, {700, 70}, 44, kControl, "Level Complete");
  auto* cont = AddText(rt, "Continue", p, mid, {0, -160}, {700, 60}, 34, kInk, "Tap to continue");
  auto* c = panel->AddComponent<SimpleClearPanel>();
  c->Wonderful = praise;
  c->Continue = cont;
  panel->SetActive(false);
  return panel;
}

}  // namespace

void BuildGameScene(eng::Runtime& rt, const GameSceneSettings& s) {
  BuildCameras(rt);

  // Player data first, so the record is live before anything starts.
  auto* canvasObj = rt.CreateObject("Canvas");
  canvasObj->AddComponent<eng::Canvas>();
  auto* canvas = &canvasObj->transform();
  const eng::Vec2 topLeft{0, 1}, topRight{1, 1}, top{0.5f, 1};
  auto* vibrateControl = AddControl(rt, "Vibrate", canvas, topLeft, {72, -76}, Art::PhoneIcon());
  auto* waves = AddIcon(rt, "On", &vibrateControl->transform(), Art::VibrationWaves());

  auto* dataObj = rt.CreateObject("GameData");
  auto* vibrate = dataObj->AddComponent<VIBRATE>();
  vibrate->On = &waves->gameObject();
  dataObj->AddComponent<Data>();
  vibrateControl->AddComponent<eng::Button>()->onClick().AddListener([v = eng::Ref<VIBRATE>(vibrate)] {
    if (v) v->SetBibrate();
  });

  auto* mapObj = rt.CreateObject("MapInfo");
  auto* map = mapObj->AddComponent<MapInfo>();

  auto* levelText = AddText(rt, "LevelDisplay", canvas, top, {0, -64}, {360, 60}, 44, kInk, "");
  AddText(rt, "GoalCaption", canvas, top, {0, -122}, {360, 36}, 24, kControl, "GOAL");
  auto* goalText = AddText(rt, "StageGoalNumber", canvas, top, {0, -166}, {360, 56}, 48, kInk, "");
  auto* errorText = AddText(rt, "TableError", canvas, {0.5f, 0.5f}, {0, 0}, {700, 80}, 28,
                            {0.75f, 0.15f, 0.15f, 1}, "");
  errorText->gameObject().SetActive(false);

  auto* restart = AddControl(rt, "Restart", canvas, topRight, {-192, -76}, Art::RestartIcon());
  auto* restartButton = restart->AddComponent<eng::Button>();
  restartButton->enabled(false);  // usable once the first placement has settled
  restart->AddComponent<LevelRestart>();
  auto* recommend = restart->AddComponent<ButtonRecommend>();
  recommend->isAutoStart = s.recommendAutoStart;
  recommend->enabled(false);
  auto* skip = AddControl(rt, "SKIP", canvas, topRight, {-72, -76}, Art::SkipIcon());
  auto* skipButton = skip->AddComponent<eng::Button>();

  auto* panel = BuildClearPanel(rt);

  auto* area = rt.CreateObject("CardCreatedArea");
  area->transform().position({0, kHandAreaY, 0});

  auto* gmObj = rt.CreateObject("GameManager");
  auto* gm = gmObj->AddComponent<GameManager>();
  gm->IsRecordMode = s.recordMode;
  auto* stage = gmObj->AddComponent<StageManager>();
  stage->TileTemplate = MakeTile;
  stage->CardTemplate = MakeCard;
  stage->CardCreatedArea = area;
  stage->StageGoalNumber = goalText;
  stage->LevelDisplay = levelText;
  stage->TableErrorText = errorText;
  stage->MapData = map;
  auto* events = gmObj->AddComponent<EventController>();
  events->Clear = panel;
  events->LevelRestart = restart;
  const eng::Ref<GameManager> ref(gm);
  restartButton->onClick().AddListener([ref] {
    if (ref) ref->LevelRestart();
  });
  skipButton->onClick().AddListener([ref] {
    if (ref) ref->LevelSkip();
  });

  auto* tutorialObj = rt.CreateObject("Tutorial");
  auto* tutorial = tutorialObj->AddComponent<Tutorial>();
  tutorial->isTutorialUse = s.tutorialUse;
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

  auto* video = rt.CreateObject("ForVideo");
  auto* pointer = video->AddComponent<eng::SpriteRenderer>();
  pointer->SetCircle(0.5f);
  pointer->color({1, 1, 1, 0.7f});
  pointer->sortingOrder(20);
}
