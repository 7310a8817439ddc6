/*
 * Tells whether the board may be acted on, asking the referee, the stage, the clear panel and the
 * loaded scenes afresh at each call; it stores no answer.
 */
#include "game/panels/ControlGate.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/panels/SceneLoader.h"

bool ControlGate::Booting() {
  for (eng::Scene* s : eng::RT().LoadedScenes())
    if (s->buildIndex() == SceneLoader::BootSceneIndex) return true;
  return false;
}

bool ControlGate::ClearPanelShowing() const {
  // An unset panel counts as not showing, and so does one under an inactive parent.
  const eng::GameObject* panel = ClearPanel.get();
  return panel && panel->activeInHierarchy();
}

bool ControlGate::BoardAtRest() const {
  const GameManager* gm = Referee.get();
  const StageManager* stage = Stage.get();
  // The input lock covers the placement and the whole merge chain after it.
  return gm && stage && stage->HasStage() && !gm->IsCardMoving() && !gm->IsMerging() && !ClearPanelShowing() &&
         !Booting();
}
