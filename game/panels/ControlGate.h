#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class GameManager;
class StageManager;

// When the board controls (Hint, Undo, Daily) may act: a stage is built and at rest (no
// move resolving, its input lock off), no clear panel and no boot fade over it. Each
// control holds one, its parts handed over when the scene is built.
class ControlGate {
 public:
  eng::Ref<::GameManager> Referee;
  eng::Ref<::StageManager> Stage;
  eng::Ref<eng::GameObject> ClearPanel;

  bool BoardAtRest() const;
  bool ClearPanelShowing() const;
  static bool Booting();
};
