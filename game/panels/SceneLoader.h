#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Co.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"

// The boot fade, on the boot scene's full-screen cover: fades the logo in, has the game
// scene loaded beside the boot scene, fades the logo out, fades the cover away and
// unloads the boot scene. The cover catches pointer input until it has faded.
class SceneLoader : public eng::Component {
 public:
  eng::Ref<eng::CanvasGroup> fadeCG;  // taken at start from its own object
  float fadeDuration = 1;             // seconds for the cover to fade out
  eng::Ref<eng::UIImage> Logo;        // set by the scene

  static constexpr int BootSceneIndex = 0;
  static constexpr int GameSceneIndex = 1;

  void Start() override;
  void Update() override;

 private:
  eng::Co Fade(float finalAlpha);
  void FitCover();
  // |b - a| below a relative millionth (or a few of the smallest floats near zero).
  static bool Approximately(float a, float b);
  static float MoveTowards(float current, float target, float maxDelta);
};
