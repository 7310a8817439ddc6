/*
 * Registers the boot and game scene builders with the runtime, then reads the running scene back
 * for tools as JSON and as a small struct. Nothing is cached here: each dump or view looks its
 * components up again through GameSceneState or the runtime, so it reflects the scene as it stands
 * at the call. Since a component may not exist yet, lookups are tested before use, and an absent
 * part becomes a JSON null, an empty list or an empty optional. ExtendDump drives the dump and
 * hands the screen geometry to ScreenKeys, which in turn calls StageBoxes for the tiles and cards.
 */
#include "game/scenes/GameSetup.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/platform/Audio.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/board/Tile.h"
#include "game/cards/Card.h"
#include "game/panels/RuleLine.h"
#include "game/panels/Hint.h"
#include "game/panels/Daily.h"
#include "game/panels/TableEndPanel.h"
#include "game/panels/Undo.h"
#include "game/player/Data.h"
#include "game/player/FPSDisplay.h"
#include "game/player/PlayerDump.h"
#include "game/SceneNames.h"
#include "game/scenes/BootScene.h"
#include "game/scenes/Controls.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/GameSceneState.h"
#include "game/scenes/OrientationLayout.h"
#include "game/screen/UIArea.h"
#include "game/version/VersionChecker.h"
#include "game/version/VersionUpdatePanel.h"

namespace {

// A rectangle becomes a four-number array, x, y, width, height; an empty optional becomes null, so
// a reader can tell "not there" from a box of zero size.
nlohmann::ordered_json RectJson(const std::optional<eng::Rect>& r) {
  return r ? nlohmann::ordered_json{r->x, r->y, r->width, r->height} : nlohmann::ordered_json(nullptr);
}

// A touch square of one world unit (a tile's or a card's collider) on screen.
eng::Rect WorldSquare(const eng::Camera& cam, eng::Vec3 centre) {
  // Projects two opposite corners: a centre at (2, 3) gives (1.5, 2.5) and (2.5, 3.5). The min and
  // abs below keep the width and height from going negative, whichever way the screen axes run.
  const eng::Vec3 a = cam.WorldToScreenPoint({centre.x - 0.5f, centre.y - 0.5f, centre.z});
  const eng::Vec3 b = cam.WorldToScreenPoint({centre.x + 0.5f, centre.y + 0.5f, centre.z});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The board's tiles (rows from the top, as `board`) and the hand's cards (as `hand`) on
// screen, for tools that measure the touch targets.
void StageBoxes(nlohmann::ordered_json& dump, const eng::Camera* cam) {
  auto* stage = GameSceneState::On<StageManager>(scene_names::GameManager);
  nlohmann::ordered_json tiles = nlohmann::ordered_json::array(), cards = nlohmann::ordered_json::array();
  // With no stage or no camera both lists stay empty arrays rather than null. CurrentLevelData is
  // read only behind this check.
  if (stage && stage->HasStage() && cam) {
    const int cols = stage->CurrentLevelData->Col, rows = stage->CurrentLevelData->Row;
    for (int y = 0; y < rows; ++y) {
      nlohmann::ordered_json row = nlohmann::ordered_json::array();
      for (int x = 0; x < cols; ++x) {
        // Tiles is indexed column first, while the dump is written row by row: 3 columns and 2
        // rows give two arrays of three.
        const Tile* t = stage->Tiles[size_t(x)][size_t(y)].get();
        // A cell without a tile is written as null, not skipped, so a box's place in its row is
        // still its column.
        row.push_back(RectJson(t ? std::optional(WorldSquare(*cam, t->transform().position())) : std::nullopt));
      }
      tiles.push_back(row);
    }
    // Empty slots are skipped here, unlike the tiles, so after a gap a position in handCards no
    // longer equals the index in HandCards.
    for (auto& c : stage->HandCards)
      if (const Card* card = c.get()) cards.push_back(RectJson(WorldSquare(*cam, card->transform().position())));
  }
  dump["tiles"] = tiles;
  dump["handCards"] = cards;
}

// Adds the view and layout keys. Each part that is missing gets null under its key, so the
// top-level keys are the same in every scene.
void ScreenKeys(nlohmann::ordered_json& dump) {
  auto& rt = eng::RT();
  eng::Camera* main = eng::Camera::main(rt);
  if (main) {
    const eng::Vec3 p = main->transform().localPosition();
    dump["camera"] = {{"size", main->orthographicSize()}, {"x", p.x}, {"y", p.y}};
  } else {
    dump["camera"] = nullptr;
  }
  eng::GameObject* bg = rt.FindWithTag(scene_names::BackgroundCameraTag);
  eng::Camera* bgCam = bg ? bg->GetComponent<eng::Camera>() : nullptr;
  dump["backgroundCamera"] = bgCam ? nlohmann::ordered_json{{"size", bgCam->orthographicSize()}} : nullptr;
  UIArea* area = GameSceneState::On<UIArea>(scene_names::SafeArea);
  if (area && area->Panel) {
    const eng::Vec3 p = area->Panel->transform().localPosition();
    const eng::Vec2 s = area->Panel->size();
    // Stays null unless the veil object exists and has a RectTransform; otherwise it holds width
    // and height.
    nlohmann::ordered_json veil = nullptr;
    if (auto* v = area->WhateOut.get())
      if (auto* r = v->GetComponent<eng::RectTransform>()) veil = {r->size().x, r->size().y};
    dump["layout"] = {{"panel", {p.x, p.y, s.x, s.y}}, {"veil", veil}, {"correction", area->UIscaleCorrection}};
    const auto* layout = GameSceneState::On<OrientationLayout>(scene_names::Orientation);
    // Added after the assignment above, which replaces the whole "layout" value and would drop a
    // key set earlier. Without an OrientationLayout this reads "portrait".
    dump["layout"]["orientation"] = layout && layout->Sideways() ? "landscape" : "portrait";
    // The two boxes that fit themselves into the safe area, on screen while they show.
    const std::pair<const char*, const char*> boxes[] = {
        {"updatePrompt", boot_scene::PromptBox}, {"clearTexts", "ClearTexts"}, {"tableEndTexts", "TableEndTexts"}};
    for (auto [key, name] : boxes) {
      eng::GameObject* obj = rt.Find(name);
      // A box that exists but is hidden gives null, so its last place is not taken for something
      // on screen.
      std::optional<eng::Rect> r = obj && obj->activeInHierarchy() ? eng::UI::ScreenRectOf(*obj) : std::nullopt;
      dump["layout"][key] = r ? nlohmann::ordered_json{r->x, r->y, r->width, r->height} : nlohmann::ordered_json(nullptr);
    }
  } else {
    dump["layout"] = nullptr;
  }
  // Where the controls are on screen, for tools that check nothing is cut off.
  nlohmann::ordered_json controls = nlohmann::ordered_json::object();
  // Unlike the texts and the boxes above, a control is measured without asking whether it is
  // active, so a rectangle here does not prove that it shows.
  for (const ControlRow& row : ControlRow::All()) {
    const char* name = row.name;
    eng::GameObject* obj = rt.Find(name);
    std::optional<eng::Rect> r = obj ? eng::UI::ScreenRectOf(*obj) : std::nullopt;
    controls[name] = r ? nlohmann::ordered_json{r->x, r->y, r->width, r->height} : nlohmann::ordered_json(nullptr);
  }
  dump["controls"] = controls;
  // The boxes of the top texts, for the same tools.
  nlohmann::ordered_json texts = nlohmann::ordered_json::object();
  for (const char* name : {"LevelDisplay", "GoalCaption", "StageGoalNumber"}) {
    eng::GameObject* obj = rt.Find(name);
    std::optional<eng::Rect> r = obj && obj->activeInHierarchy() ? eng::UI::ScreenRectOf(*obj) : std::nullopt;
    texts[name] = r ? nlohmann::ordered_json{r->x, r->y, r->width, r->height} : nlohmann::ordered_json(nullptr);
  }
  // The rule line reports its own box instead of being found by object name.
  RuleLine* rule = GameSceneState::On<RuleLine>(scene_names::RuleLine);
  std::optional<eng::Rect> box = rule ? rule->ScreenBox() : std::nullopt;
  texts["RuleLine"] = box ? nlohmann::ordered_json{box->x, box->y, box->width, box->height} : nlohmann::ordered_json(nullptr);
  dump["texts"] = texts;
  StageBoxes(dump, main);
}

}  // namespace

// The builders run later, when a scene loads, so they capture copies of the settings; the caller's
// Settings may be gone by then. The runtime is captured by reference and must outlive them. Scene
// 0 has to stay the boot scene, as FirstScene returns that number.
void GameSetup::RegisterScenes(eng::Runtime& rt, const Settings& settings) {
  BootSceneSettings boot;
  boot.versionCheck = settings.outsideServices;
  rt.RegisterScene(0, "boot", [&rt, boot] { BuildBootScene(rt, boot); });
  GameSceneSettings game;
  game.outsideServices = settings.outsideServices;
  game.displayTest = settings.displayTest;
  game.displayTestScreen = settings.displayTestScreen;
  game.startLevel = settings.startLevel;
  game.daily = settings.daily;
  const bool fps = settings.fps;
  rt.RegisterScene(1, "game", [&rt, game, fps] {
    BuildGameScene(rt, game);
    // Created inside the builder, so every build of the game scene gets its counter.
    if (fps) rt.CreateObject("FPSDisplay")->AddComponent<FPSDisplay>();
  });
}

// Safe to call in any scene: a panel or control that is not found is written as null.
void GameSetup::ExtendDump(nlohmann::ordered_json& dump) {
  GameSceneState::ExtendDump(dump);
  PlayerDump::Extend(dump);
  dump["versionOk"] = VersionChecker::VersionOk;
  dump["updatePanel"] = VersionUpdatePanel::Showing();
  dump["sounds"] = eng::Audio::Played();
  Hint* hint = GameSceneState::On<Hint>(scene_names::Hint);
  dump["hint"] = hint ? hint->DumpValue() : eng::Json::Value(nullptr);
  Undo* undo = GameSceneState::On<Undo>(scene_names::Undo);
  dump["undo"] = undo ? undo->DumpValue() : eng::Json::Value(nullptr);
  TableEndPanel* end = GameSceneState::On<TableEndPanel>(scene_names::TableEnd);
  dump["tableEnd"] = end ? end->DumpValue() : eng::Json::Value(nullptr);
  Daily* daily = GameSceneState::On<Daily>(scene_names::Daily);
  dump["daily"] = daily ? daily->DumpValue() : eng::Json::Value(nullptr);
  RuleLine* rule = GameSceneState::On<RuleLine>(scene_names::RuleLine);
  dump["rule"] = rule ? rule->DumpValue() : eng::Json::Value(nullptr);
  ScreenKeys(dump);
}

std::optional<std::pair<eng::Vec2, eng::Vec2>> GameSetup::DragPoints(int handIndex, int x, int y) {
  return GameSceneState::DragPoints(handIndex, x, y);
}

std::optional<GameSetup::View> GameSetup::CurrentView() {
  auto* stage = GameSceneState::On<StageManager>(scene_names::GameManager);
  auto* gm = GameSceneState::On<GameManager>(scene_names::GameManager);
  // HasStage is asked before Board, so no view is made from a stage that is not built.
  if (!stage || !gm || !stage->HasStage()) return std::nullopt;
  View v;
  // Level 0 stands for player data that is not loaded.
  v.level = Data::GameData ? Data::GameData->CurrentLevel : 0;
  v.board = stage->Board();
  v.cardMoving = gm->IsCardMoving();
  const GameSceneState::PanelState panel = GameSceneState::ClearPanelState();
  v.clearPanelActive = panel.active;
  v.clearPanelCanInput = panel.canInput;
  // Without the panel both table-end fields keep their default of false.
  if (auto* end = GameSceneState::On<TableEndPanel>(scene_names::TableEnd)) {
    v.tableEndActive = end->gameObject().activeInHierarchy();
    v.tableEndCanInput = end->CanInput();
  }
  return v;
}

// Worked out from the current screen size, so ask again after a resize or a turn: 720 × 1280 gives
// (360, 512), 1280 × 720 gives (640, 288).
eng::Vec2 GameSetup::ContinuePoint() {
  auto& rt = eng::Runtime::Get();
  return {static_cast<float>(rt.ScreenWidth()) * 0.5f, static_cast<float>(rt.ScreenHeight()) * 0.4f};
}
