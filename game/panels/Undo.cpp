#include "game/panels/Undo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/board/GameManager.h"
#include "game/panels/ButtonRecommend.h"
#include "game/panels/ControlGate.h"
#include "game/panels/EventController.h"
#include "game/panels/LevelRestart.h"
#include "game/player/AttemptLog.h"

void Undo::Start() { button = GetComponent<eng::Button>(); }

StageManager* Undo::Stage() const { return Gate.Stage.get(); }

void Undo::FollowStage() {
  auto* stage = Stage();
  const int build = stage ? stage->BuildCount() : -1;
  if (build == stageBuild) return;
  history.clear();
  stageBuild = build;
}

void Undo::Update() {
  FollowStage();
  if (auto* b = button.get()) b->interactable(Usable());
}

void Undo::Remember() {
  FollowStage();
  auto* stage = Stage();
  if (!stage || !stage->HasStage()) return;
  Entry e;
  if (auto* restart = Restart.get()) {
    e.restartUsable = restart->IsUsable();
    // The pulse itself may have been stopped by the drag's tile colouring; the
    // recommendation stands while its component is on.
    auto* recommend = restart->GetComponent<ButtonRecommend>();
    e.recommending = recommend && recommend->enabled();
  }
  history.push_back(std::move(e));
}

int Undo::Moves() const {
  auto* stage = Stage();
  return stage && stage->HasStage() && stage->BuildCount() == stageBuild ? int(stage->Model().Moves()) : 0;
}

bool Undo::Usable() const {
  const GameManager* gm = Gate.Referee.get();
  return Moves() > 0 && Gate.BoardAtRest() && gm && !gm->RebuildPending();
}

void Undo::TakeBack() {
  if (!Usable()) return;
  AttemptLog::Undone();
  GameManager* gm = Gate.Referee.get();
  EventController* events = Events.get();
  Entry e;
  if (!history.empty()) {
    e = history.back();
    history.pop_back();
  }
  // Back to the referee's state before any placement of a stage; its move data names
  // the placement being taken back.
  gm->ResetMoveData();
  Stage()->TakeBack();
  // The reset switched the control off; it comes back as it was before the move.
  if (events) {
    events->LevelRestartButtonEvent(e.restartUsable);
    if (e.recommending) events->RecommendRestartButton();
  }
}

eng::Json::Value Undo::DumpValue() const { return {{"usable", Usable()}, {"moves", Moves()}}; }
