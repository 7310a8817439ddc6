/*
 * Works out from the live scenes, on each call, whether the board controls may act; it keeps no
 * state, so an answer holds only for the moment of asking.
 */
#include "game/panels/ControlGate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/panels/SceneLoader.h"
#include "game/SceneNames.h"

bool ControlGate::Booting() {
  // The boot counts as running for as long as its scene is among the loaded ones.
  for (eng::Scene* s : eng::RT().LoadedScenes())
    if (s->buildIndex() == SceneLoader::BootSceneIndex) return true;
  return false;
}

bool ControlGate::ClearPanelShowing() {
  auto* panel = eng::RT().Find(scene_names::ClearPanel);
  // A panel that is not found counts as not showing.
  return panel && panel->activeInHierarchy();
}

bool ControlGate::BoardAtRest() {
  auto* gm = eng::RT().FindComponent<GameManager>(scene_names::GameManager);
  auto* stage = eng::RT().FindComponent<StageManager>(scene_names::GameManager);
  // The input lock covers the placement and the whole merge chain after it.
  return gm && stage && stage->HasStage() && !gm->IsCardMoving() && !gm->IsMerging() && !ClearPanelShowing() &&
         !Booting();
}
