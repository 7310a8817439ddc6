#pragma once
#include "engine/core/Runtime.h"
#include "game/player/GameSkinType.h"

// The boot scene (build index 0), built in code: a camera, a canvas with the full-screen
// cover, the logo and the SceneLoader that fades them and loads the game scene (index 1).
// With the version check on, it also publishes the skin type and places the version
// checker and the update prompt on objects that survive the boot scene's unload: a reply
// that comes in during the fade shows the prompt, which then stays over the game; a reply
// after the fade sets the verdict and shows nothing.
struct BootSceneSettings {
  bool versionCheck = true;
  GameSkinType skin = GameSkinType::TypeA;
  float fadeDuration = 1;
};

void BuildBootScene(eng::Runtime& rt, const BootSceneSettings& settings = {});

// Names of the objects the boot scene makes, for tests and tools.
namespace boot_scene {
inline constexpr const char* Cover = "Cover";
inline constexpr const char* Logo = "Logo";
inline constexpr const char* Checker = "VersionChecker";
inline constexpr const char* Prompt = "VersionUpdatePanel";
inline constexpr const char* PromptBox = "UpdateBox";  // the prompt's texts and buttons
inline constexpr const char* UpdateButton = "UpdateButton";
inline constexpr const char* QuitButton = "QuitButton";
}  // namespace boot_scene
