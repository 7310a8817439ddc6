#pragma once
#include "engine/core/Runtime.h"

// Set-up values of the game scene.
struct GameSceneSettings {
  bool recordMode = false;          // GameManager.IsRecordMode: pointer image, 50 px hold offset
  bool tutorialUse = true;          // Tutorial.isTutorialUse
  bool recommendAutoStart = false;  // ButtonRecommend.isAutoStart
};

// Builds every object of the game scene: player data, level table, stage and referee,
// cameras, templates, hand area, texts, controls, tutorial and the plain clear panel.
// Call it inside a scene build (or a batch) so every component wakes before any starts.
void BuildGameScene(eng::Runtime& rt, const GameSceneSettings& s = {});
