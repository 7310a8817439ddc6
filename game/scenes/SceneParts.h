#pragma once
#include "game/panels/ControlGate.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/GameSceneUI.h"

class EventController;
class GameManager;
class Hint;
class RuleLine;
class StageManager;
class Tutorial;
class Undo;
class VIBRATE;

// The game scene's parts that others are handed while the scene is built: its texts and
// controls, its settings, and the components made so far (empty until made).
struct SceneParts {
  const GameSceneUI& ui;
  const GameSceneSettings& settings;
  VIBRATE* vibrate = nullptr;
  GameManager* referee = nullptr;
  StageManager* stage = nullptr;
  EventController* events = nullptr;
  Daily* daily = nullptr;
  Tutorial* tutorial = nullptr;
  RuleLine* rule = nullptr;

  // When the board controls may act: the referee's stage at rest, no panel over it.
  ControlGate Gate() const;
};
