#include "game/scenes/GameSceneUI.h"

#include <algorithm>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/PlatformError.h"
#include "engine/render/Fonts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/panels/ClearPanel.h"
#include "game/panels/ControlLook.h"
#include "game/panels/Daily.h"
#include "game/panels/TableEndPanel.h"
#include "game/scenes/Art.h"
#include "game/scenes/Controls.h"
#include "game/scenes/OrientationLayout.h"
#include "game/screen/CelebrationParticles.h"
#include "game/screen/ParticleScaleManager.h"
#include "game/screen/SafeAreaFit.h"
#include "game/screen/UIArea.h"
#include "game/SceneNames.h"

namespace {

constexpr eng::Color kInk{0.27f, 0.24f, 0.28f, 1};
constexpr eng::Color kControl{0.42f, 0.38f, 0.5f, 1};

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

// A control's side in base-space pixels: 44.4 CSS px, over the common touch-target size
// of 44, on a 320 × 568 phone, the smallest still in use.
constexpr float kControlSide = 100;

// A round-cornered control; its scene object takes the taps.
eng::GameObject* AddControl(eng::Runtime& rt, const char* name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                            std::shared_ptr<const eng::Sprite> icon) {
  auto* obj = rt.CreateObject(name, parent);
  AddRect(obj, anchor, pos, {kControlSide, kControlSide});
  auto* img = obj->AddComponent<eng::UIImage>();
  img->shape(eng::Shape::RoundedRect);
  img->cornerRadius(26);
  img->color(kControl);
  AddIcon(rt, "Icon", &obj->transform(), std::move(icon));
  return obj;
}

// An anchor group: pinned to a corner or the centre of the safe area and scaled about
// that point when the safe area is narrower than the base space.
eng::RectTransform* AddGroup(eng::Runtime& rt, const char* name, eng::Transform* panel, eng::Vec2 anchor,
                             eng::Vec2 size) {
  auto* obj = rt.CreateObject(name, panel);
  auto* r = obj->AddComponent<eng::RectTransform>();
  r->anchors(anchor, anchor);
  r->pivot(anchor);
  r->size(size);
  return r;
}

struct ClearParts {
  eng::GameObject* panel;
  eng::UIText* caption;
  eng::UIText* streak;
  eng::GameObject* veil;
  std::vector<eng::Transform*> particles;
};

ClearParts BuildClearPanel(eng::Runtime& rt) {
  auto* canvasObj = rt.CreateObject("ClearCanvas");
  canvasObj->AddComponent<eng::Canvas>()->sortingOrder(10);
  auto* canvas = &canvasObj->transform();

  auto* veilObj = rt.CreateObject("WhiteOut", canvas);
  veilObj->AddComponent<eng::RectTransform>()->size({1080, 1920});  // the layout sets it to 1.5 x the screen
  auto* veil = veilObj->AddComponent<eng::UIImage>();
  veil->color({1, 1, 1, 0});

  // Three bursts: left, right and above the praise word.
  const eng::Vec2 spots[] = {{-190, 120}, {190, 120}, {0, 300}};
  const eng::Color tints[][3] = {{{0.98f, 0.62f, 0.35f, 1}, {0.99f, 0.83f, 0.3f, 1}, {0.95f, 0.45f, 0.5f, 1}},
                                 {{0.40f, 0.70f, 0.95f, 1}, {0.55f, 0.80f, 0.45f, 1}, {0.7f, 0.55f, 0.95f, 1}},
                                 {{0.99f, 0.83f, 0.3f, 1}, {0.40f, 0.70f, 0.95f, 1}, {0.98f, 0.62f, 0.35f, 1}}};
  std::vector<eng::GameObject*> groups;
  for (int i = 0; i < 3; ++i) {
    auto* g = rt.CreateObject("ClearParticle " + std::to_string(i), canvas);
    AddRect(g, {0.5f, 0.5f}, spots[i], {10, 10});
    g->AddComponent<eng::CanvasGroup>()->alpha(0);
    auto* fx = g->AddComponent<CelebrationParticles>();
    fx->colors.assign(std::begin(tints[i]), std::end(tints[i]));
    g->SetActive(false);
    groups.push_back(g);
  }

  auto* panelObj = rt.CreateObject(scene_names::ClearPanel, canvas);
  panelObj->AddComponent<eng::RectTransform>()->Stretch();
  panelObj->AddComponent<eng::CanvasGroup>();
  // An invisible cover: while the panel shows, no control behind it takes a tap.
  panelObj->AddComponent<eng::UIImage>()->color({1, 1, 1, 0});
  // The texts stand in one box that shrinks into the safe area on narrow screens.
  const eng::Vec2 mid{0.5f, 0.5f};
  auto* textsObj = rt.CreateObject("ClearTexts", &panelObj->transform());
  AddRect(textsObj, mid, {0, 0}, {700, 420});
  textsObj->AddComponent<SafeAreaFit>();
  auto* p = &textsObj->transform();
  auto* praise = AddText(rt, "Wonderful", p, mid, {0, 140}, {700, 120}, 84, kInk, "");
  auto* caption = AddText(rt, "LevelComplete", p, mid, {0, 30}, {700, 70}, 44, kControl, "Level Complete");
  auto* streak = AddText(rt, "DailyStreak", p, mid, {0, -50}, {700, 50}, 34, kInk, "");
  auto* prompt = AddText(rt, "Continue", p, mid, {0, -160}, {700, 60}, 34, kInk, "Tap to continue");
  auto* c = panelObj->AddComponent<ClearPanel>();
  // The box is as wide as the widest line the panel can show, so the fit shrinks the texts
  // only where they would not fit themselves, not where their 700-px rectangles would not.
  try {
    auto& fonts = eng::Fonts::Get();
    float widest = std::max({fonts.TextSize(caption->text(), caption->fontSize()).x,
                             fonts.TextSize(Daily::Caption, caption->fontSize()).x,
                             fonts.TextSize(prompt->text(), prompt->fontSize()).x});
    for (const std::string& word : c->messege) widest = std::max(widest, fonts.TextSize(word, praise->fontSize()).x);
    auto* box = textsObj->GetComponent<eng::RectTransform>();
    box->size({std::min(widest, box->size().x), box->size().y});
  } catch (const eng::PlatformError& e) {
    eng::Log::Error(std::string("clear panel: ") + e.what());  // no font: the box keeps its width
  }
  c->Wonderful = praise;
  c->LevelComplete = caption;
  c->Continue = prompt;
  c->WhiteOut = veil;
  for (auto* g : groups) c->ClearParticle.emplace_back(g);
  veilObj->SetActive(false);
  panelObj->SetActive(false);

  ClearParts parts{panelObj, caption, streak, veilObj, {}};
  for (auto* g : groups) parts.particles.push_back(&g->transform());
  return parts;
}

// The end-of-table panel: a veil and three lines, over everything, hidden until the
// table's last level is cleared.
eng::Button* BuildTableEndPanel(eng::Runtime& rt, TableEndPanel*& component) {
  auto* canvasObj = rt.CreateObject("TableEndCanvas");
  canvasObj->AddComponent<eng::Canvas>()->sortingOrder(11);
  auto* panelObj = rt.CreateObject(scene_names::TableEnd, &canvasObj->transform());
  panelObj->AddComponent<eng::RectTransform>()->Stretch();
  panelObj->AddComponent<eng::CanvasGroup>();
  // The veil also keeps every control behind it from taking a tap.
  auto* veilObj = rt.CreateObject("TableEndVeil", &panelObj->transform());
  AddRect(veilObj, {0.5f, 0.5f}, {0, 0}, {4000, 4000});
  veilObj->AddComponent<eng::UIImage>()->color({1, 1, 1, 0.96f});
  const eng::Vec2 mid{0.5f, 0.5f};
  auto* textsObj = rt.CreateObject("TableEndTexts", &panelObj->transform());
  AddRect(textsObj, mid, {0, 0}, {700, 560});  // the daily offer at its foot
  textsObj->AddComponent<SafeAreaFit>();
  auto* p = &textsObj->transform();
  AddText(rt, "TableEndTitle", p, mid, {0, 110}, {700, 100}, 64, kInk, TableEndPanel::Title);
  auto* body = AddText(rt, "TableEndBody", p, mid, {0, 10}, {700, 100}, 34, kControl, TableEndPanel::Body);
  AddText(rt, "TableEndPrompt", p, mid, {0, -130}, {700, 60}, 34, kInk, TableEndPanel::Prompt);
  // The daily puzzle, offered under the prompt; a tap there opens it instead.
  auto* dailyObj = rt.CreateObject(TableEndPanel::DailyName, p);
  AddRect(dailyObj, mid, {0, -230}, {420, 80});
  auto* face = dailyObj->AddComponent<eng::UIImage>();
  face->shape(eng::Shape::RoundedRect);
  face->cornerRadius(26);
  face->color(kControl);
  AddText(rt, "TableEndDailyText", &dailyObj->transform(), mid, {0, 0}, {420, 80}, 34, eng::Color::White(),
          TableEndPanel::DailyOffer);
  auto* button = dailyObj->AddComponent<eng::Button>();
  component = panelObj->AddComponent<TableEndPanel>();
  component->BodyText = body;
  panelObj->SetActive(false);
  return button;
}

eng::RectTransform* RectOf(eng::Component* c) { return c->gameObject().GetComponent<eng::RectTransform>(); }

// Sideways, in the 1280 × 720 base space: Vibrate, Sound and Daily stand in one column
// at the left; the level, GOAL and goal lines stand over the hand, right of the board,
// with the save notice under the hand; the hint's strip lies over the board's top row.
// The texts' group is centred then, so that it shrinks with the board on narrow screens.
void PlaceSideways(OrientationLayout& layout, const GameSceneUI& ui, eng::RectTransform* leftTop,
                   eng::RectTransform* centerTop, eng::UIText* goalCaption) {
  layout.Move(leftTop, leftTop->anchoredPosition(), eng::Vec2{150, 410});
  for (size_t i = 0; i < ControlRow::All().size(); ++i)
    if (const auto& row = ControlRow::All()[i]; row.sideways)
      layout.Move(ui.controls[i]->GetComponent<eng::RectTransform>(), *row.sideways);
  const eng::Vec2 mid{0.5f, 0.5f};
  layout.Add(centerTop, {mid, mid, {0, 0}, OrientationLayout::SidewaysBase});
  layout.Move(RectOf(ui.levelText), {226, -64}, eng::Vec2{340, 60});
  layout.Move(RectOf(goalCaption), {226, -122}, eng::Vec2{340, 36});
  layout.Move(RectOf(ui.goalText), {226, -166}, eng::Vec2{340, 56});
  layout.Move(RectOf(ui.saveNotice), {346, -690}, eng::Vec2{544, 30});
  layout.Move(ui.hintBox->GetComponent<eng::RectTransform>(), {-220, -120}, eng::Vec2{544, 64});
  layout.Move(RectOf(ui.hintMessage), {0, 0}, eng::Vec2{544, 64});
}

}  // namespace

GameSceneUI GameSceneUI::Build(eng::Runtime& rt, eng::Camera* mainCamera, OrientationLayout& layout,
                               std::optional<CustomSafearea::phone> displayTest, eng::Vec2 displayTestScreen) {
  GameSceneUI ui;
  if (displayTest) {
    auto* rig = rt.CreateObject(CustomSafearea::RigName);
    auto* custom = rig->AddComponent<CustomSafearea>();
    custom->PhoneType = *displayTest;
    custom->UseCustomSafeArea = true;
    custom->PresetScreen = displayTestScreen;
  }

  auto* canvasObj = rt.CreateObject("Canvas");
  layout.Canvases.emplace_back(canvasObj->AddComponent<eng::Canvas>());
  // The layout writes the panel's position in hundreds of base pixels: a parent scaled
  // by 100 and the panel scaled by 0.01 make those base pixels again, size unchanged.
  auto* units = rt.CreateObject("Units", &canvasObj->transform());
  units->transform().localScale({100, 100, 1});
  auto* panelObj = rt.CreateObject(scene_names::SafeArea, &units->transform());
  panelObj->transform().localScale({0.01f, 0.01f, 1});
  panelObj->AddComponent<eng::RectTransform>()->size({720, 1280});
  auto* area = panelObj->AddComponent<UIArea>();
  auto* scaler = panelObj->AddComponent<ParticleScaleManager>();
  area->MainCamera = mainCamera;
  layout.Area = area;
  scaler->uiarea = area;
  auto* panel = &panelObj->transform();

  auto* leftTop = AddGroup(rt, "LeftTop", panel, {0, 1}, {240, 290});  // a second row for Daily
  auto* centerTop = AddGroup(rt, "CenterTop", panel, {0.5f, 1}, {360, 210});
  auto* rightTop = AddGroup(rt, "RightTop", panel, {1, 1}, {270, 290});  // a second row for Hint
  auto* center = AddGroup(rt, "Center", panel, {0.5f, 0.5f}, {720, 200});
  area->LeftTop = leftTop;
  area->CenterTop = centerTop;
  area->RightTop = rightTop;
  area->Center = center;

  const eng::Vec2 topLeft{0, 1}, topRight{1, 1}, top{0.5f, 1};
  // Every control from its row; a switch's off shows as a slash over the icon (the
  // switches' own code knows only their On).
  const auto slash = Art::OffSlash(kControl);
  for (const ControlRow& row : ControlRow::All()) {
    const bool left = row.group == ControlRow::Group::LeftTop;
    eng::GameObject* control =
        AddControl(rt, row.name, &(left ? leftTop : rightTop)->transform(), left ? topLeft : topRight, row.upright, row.icon());
    eng::GameObject* on = nullptr;
    if (row.face == ControlRow::Face::Switch) {
      on = &AddIcon(rt, row.onName, &control->transform(), row.onIcon())->gameObject();
      auto* look = control->AddComponent<ControlLook>();
      look->On = on;
      look->OffMark = &AddIcon(rt, "Off", &control->transform(), slash)->gameObject();
      look->OffMark->SetActive(false);
    }
    if (row.face == ControlRow::Face::DimWhenIdle) control->AddComponent<eng::CanvasGroup>();
    ui.controls.push_back(control);
    const std::string name = row.name;
    if (name == "Vibrate") ui.vibrate = control, ui.vibrateOn = on;
    if (name == "Sound") ui.sound = control, ui.soundOn = on;
    eng::Button* button = control->AddComponent<eng::Button>();
    if (name == scene_names::Daily) ui.daily = control, ui.dailyButton = button;
    if (name == scene_names::Restart) ui.restart = control, ui.restartButton = button;
    if (name == scene_names::Undo) ui.undo = control, ui.undoButton = button;
    if (name == scene_names::SKIP) ui.skip = control, ui.skipButton = button;
    if (name == scene_names::Hint) ui.hint = control, ui.hintButton = button;
  }

  auto* ct = &centerTop->transform();
  ui.levelText = AddText(rt, "LevelDisplay", ct, top, {0, -64}, {360, 60}, 44, kInk, "");
  auto* goalCaption = AddText(rt, "GoalCaption", ct, top, {0, -122}, {360, 36}, 24, kControl, "GOAL");
  ui.goalText = AddText(rt, "StageGoalNumber", ct, top, {0, -166}, {360, 56}, 48, kInk, "");
  ui.errorText = AddText(rt, "TableError", &center->transform(), {0.5f, 0.5f}, {0, 0}, {700, 200}, 28,
                         {0.75f, 0.15f, 0.15f, 1}, "");
  ui.errorText->gameObject().SetActive(false);
  ui.saveNotice = AddText(rt, "SaveNotice", ct, top, {0, -212}, {700, 30}, 22, {0.75f, 0.15f, 0.15f, 1}, "");
  ui.saveNotice->gameObject().SetActive(false);

  // A dark strip over the top of the board, where the eye goes after a tap on Hint;
  // its arrow points up at Restart. It shows only until the next touch.
  auto* box = rt.CreateObject("HintMessage", ct);
  AddRect(box, top, {0, -300}, {600, 64});
  auto* strip = box->AddComponent<eng::UIImage>();
  strip->shape(eng::Shape::RoundedRect);
  strip->cornerRadius(20);
  strip->color(kInk);
  strip->raycastTarget(false);
  ui.hintMessage = AddText(rt, "HintText", &box->transform(), {0.5f, 0.5f}, {0, 0}, {600, 64}, 28,
                           eng::Color::White(), "");
  ui.hintBox = box;

  PlaceSideways(layout, ui, leftTop, centerTop, goalCaption);

  ClearParts clear = BuildClearPanel(rt);
  ui.tableEndDaily = BuildTableEndPanel(rt, ui.tableEnd);
  for (const char* name : {"ClearCanvas", "TableEndCanvas"})
    layout.Canvases.emplace_back(rt.Find(name)->GetComponent<eng::Canvas>());
  ui.clearPanel = clear.panel;
  ui.clearCaption = clear.caption;
  ui.dailyStreak = clear.streak;
  area->WhateOut = clear.veil;
  for (auto* t : clear.particles) scaler->particles.emplace_back(t);
  return ui;
}
