#pragma once
#include <optional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/screen/CustomSafearea.h"

class OrientationLayout;

// The game scene's UI: the safe-area panel with its four anchor groups (controls at the
// top, the table error in the centre) and the clear panel with its veil and particles.
class TableEndPanel;

struct GameSceneUI {
  eng::GameObject* vibrate = nullptr;
  eng::GameObject* vibrateOn = nullptr;
  eng::GameObject* sound = nullptr;
  eng::GameObject* soundOn = nullptr;
  eng::UIText* levelText = nullptr;
  eng::UIText* goalText = nullptr;
  eng::UIText* errorText = nullptr;
  eng::UIText* saveNotice = nullptr;  // under the goal; hidden while saves succeed
  eng::GameObject* restart = nullptr;
  eng::Button* restartButton = nullptr;
  eng::GameObject* skip = nullptr;
  eng::Button* skipButton = nullptr;
  eng::GameObject* undo = nullptr;
  eng::Button* undoButton = nullptr;
  eng::GameObject* hint = nullptr;
  eng::Button* hintButton = nullptr;
  eng::GameObject* hintBox = nullptr;  // the strip that carries hintMessage
  eng::UIText* hintMessage = nullptr;
  eng::GameObject* clearPanel = nullptr;
  eng::UIText* clearCaption = nullptr;  // "Level Complete"
  eng::UIText* dailyStreak = nullptr;   // under the caption, on the daily's clear only
  eng::GameObject* daily = nullptr;
  eng::Button* dailyButton = nullptr;
  eng::Button* tableEndDaily = nullptr;  // the end-of-table panel's way to the daily
  TableEndPanel* tableEnd = nullptr;
  std::vector<eng::GameObject*> controls;  // one a row of ControlRow::All(), in its order

  // `displayTest` adds the "forDisplayTest" rig with that preset.
  // Its upright and sideways places go to `layout`.
  static GameSceneUI Build(eng::Runtime& rt, eng::Camera* mainCamera, OrientationLayout& layout,
                           std::optional<CustomSafearea::phone> displayTest, eng::Vec2 displayTestScreen = {});
};
