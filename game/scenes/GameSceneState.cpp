/*
 * Reports the running scene to tools as JSON values and works out the screen points of a drag.
 * Each call looks the scene up afresh and keeps nothing between calls, so a result holds only for
 * the moment it was taken. ExtendDump takes its panel values from ClearPanelState, while
 * DragPoints reads the stage and the main camera itself. A missing component gives a default or an
 * empty result.
 */
#include "game/scenes/GameSceneState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/board/Tile.h"
#include "game/cards/Card.h"
#include "game/guidance/Tutorial.h"
#include "game/panels/ButtonRecommend.h"
#include "game/panels/RestartVerdict.h"
#include "game/panels/LevelRestart.h"
#include "game/panels/ClearPanel.h"
#include "game/player/Data.h"
#include "game/SceneNames.h"

void GameSceneState::ExtendDump(eng::Json::Value& dump) {
  using Json = eng::Json::Value;
  dump["level"] = Data::GameData ? Json(Data::GameData->CurrentLevel) : Json(nullptr);
  auto* stage = On<StageManager>(scene_names::GameManager);
  // Guards each read of CurrentLevelData and Board() below; the conditionals skip those reads when
  // it is false.
  const bool built = stage && stage->HasStage();
  dump["cols"] = built ? stage->CurrentLevelData->Col : 0;
  dump["rows"] = built ? stage->CurrentLevelData->Row : 0;
  dump["board"] = built ? Json(stage->BoardNumbers()) : Json::array();
  dump["hand"] = built ? Json(stage->HandNumbers()) : Json::array();
  dump["cards"] = built ? stage->Board().CardsInPlay() : 0;
  auto* gm = On<GameManager>(scene_names::GameManager);
  dump["isCardMoving"] = gm && gm->IsCardMoving();
  // The board and hand above are the model's: a move is settled there at its release,
  // and the picture catches up through its steps meanwhile.
  dump["animating"] = gm && gm->Animating();

  auto* restart = On<LevelRestart>(scene_names::Restart);
  auto* recommend = On<ButtonRecommend>(scene_names::Restart);
  // This assignment replaces the whole "restart" value, so the verdict has to be added after it.
  dump["restart"] = {{"usable", restart && restart->IsUsable()},
                     {"pulsing", recommend && recommend->IsPulsing()},
                     {"scale", restart ? restart->transform().localScale().x : 1.0f}};
  if (auto* verdict = On<RestartVerdict>(scene_names::GameManager)) dump["restart"]["verdict"] = verdict->DumpValue();

  const PanelState panel = ClearPanelState();
  dump["clearPanel"] = {{"active", panel.active}, {"canInput", panel.canInput}, {"praise", panel.praise}};
  auto* tutorial = On<Tutorial>(scene_names::Tutorial);
  dump["tutorial"] = {{"handVisible", tutorial && tutorial->HandVisible()}};
}

GameSceneState::PanelState GameSceneState::ClearPanelState() {
  PanelState state;
  // Finds the object itself, not just its component, because active depends on the object alone.
  auto* obj = eng::Runtime::Exists() ? eng::RT().Find(scene_names::ClearPanel) : nullptr;
  auto* panel = obj ? obj->GetComponent<ClearPanel>() : nullptr;
  state.active = obj && obj->activeInHierarchy();
  state.canInput = state.active && panel && panel->isCanInput;
  // Praise stays empty while the panel is hidden, even if the component still holds a word.
  if (state.active && panel) state.praise = panel->Praise();
  return state;
}

std::optional<std::pair<eng::Vec2, eng::Vec2>> GameSceneState::DragPoints(int handIndex, int x, int y) {
  auto* stage = On<StageManager>(scene_names::GameManager);
  eng::Camera* cam = eng::Runtime::Exists() ? eng::Camera::main() : nullptr;
  if (!stage || !stage->HasStage() || !cam) return std::nullopt;
  if (handIndex < 0 || size_t(handIndex) >= stage->HandCards.size() || !stage->HandCards[size_t(handIndex)])
    return std::nullopt;
  // Tiles is indexed column first, so x is checked against Col and y against Row before the
  // lookup.
  if (x < 0 || y < 0 || x >= stage->CurrentLevelData->Col || y >= stage->CurrentLevelData->Row) return std::nullopt;
  const Tile* tile = stage->Tiles[size_t(x)][size_t(y)].get();
  if (!tile) return std::nullopt;
  const eng::Vec3 from = cam->WorldToScreenPoint(stage->HandCards[size_t(handIndex)]->transform().position());
  const eng::Vec3 to = cam->WorldToScreenPoint(tile->transform().position());
  const float offset = GameManager::isRecordVideo ? Card::HoldOffsetRecord : Card::HoldOffset;
  // Screen y grows upwards: for a tile at y 500 and an offset of 50, the pointer lets go at 450.
  // The starting point is the card's own centre, with no offset.
  return std::make_pair(eng::Vec2{from.x, from.y}, eng::Vec2{to.x, to.y - offset});
}
