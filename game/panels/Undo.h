#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Json.h"
#include "engine/ui/Button.h"
#include "game/board/StageManager.h"
#include "game/panels/ControlGate.h"

class EventController;
class LevelRestart;

// The Undo control, beside Restart: takes back the last placement with its whole chain,
// putting the board, the hand, the numbers and the restart control back as they were
// before it, one move at a time back to the level's start. It sends and saves nothing.
// Unusable while a move resolves, while the clear panel shows, during the boot fade and
// with no move to take back.
class Undo : public eng::Component {
 public:
  // Handed over when the scene is built: when the board is at rest (the referee and the
  // stage), and the restart control whose state a move takes back with it.
  ControlGate Gate;
  eng::Ref<EventController> Events;
  eng::Ref<LevelRestart> Restart;

  void Start() override;
  void Update() override;

  // A placement begins (the referee's Placed), before the restart control changes.
  void Remember();
  // Bound to the control.
  void TakeBack();
  bool Usable() const;
  // Placements of the stage in play that can be taken back.
  int Moves() const;
  // {"usable": bool, "moves": int}
  eng::Json::Value DumpValue() const;

 private:
  // The restart control before each move the stage's model keeps; the board, the
  // hand and its slots are the stage's to put back.
  struct Entry {
    bool restartUsable = false;
    bool recommending = false;
  };
  StageManager* Stage() const;
  // Forgets the moves of a stage that is no longer the one in play.
  void FollowStage();

  eng::Ref<eng::Button> button;
  std::vector<Entry> history;
  int stageBuild = -1;  // the stage build the history belongs to
};
