#pragma once
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "game/screen/CustomSafearea.h"

class Daily;

// Set-up values of the game scene.
struct GameSceneSettings {
  bool recordMode = false;          // GameManager.IsRecordMode: pointer image, 50 px hold offset
  bool tutorialUse = true;          // Tutorial.isTutorialUse
  bool recommendAutoStart = false;  // ButtonRecommend.isAutoStart
  std::optional<CustomSafearea::phone> displayTest;  // adds the "forDisplayTest" rig with this preset
  eng::Vec2 displayTestScreen{0, 0};                 // the rig's PresetScreen
  int startLevel = 0;                // Data.startLevel: open this level instead of the saved one
  bool daily = false;                // Daily.OpenAtStart: open today's daily puzzle
  std::string attributionAppToken = "tessora-aos";    // AttributionSetting.AppToken
  bool outsideServices = true;  // false: no social SDK, analytics or attribution (a tool's drawing)
};

// Builds every object of the game scene: player data, level table, stage and referee,
// cameras, templates, hand area, texts, controls, tutorial, the safe-area layout and the clear panel.
// Call it inside a scene build (or a batch) so every component wakes before any starts.
void BuildGameScene(eng::Runtime& rt, const GameSceneSettings& s = {});
