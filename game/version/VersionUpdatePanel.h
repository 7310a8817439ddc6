#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/time/Co.h"

// The update prompt. Shown while the verdict says the installed version is too old;
// its two buttons open the store page or quit. The panel's object also carries a
// CanvasGroup that fades the whole panel.
class VersionUpdatePanel : public eng::Component {
 public:
  // While this object is up (the boot scene's cover, set by the scene), a verdict that
  // comes after the prompt's start still shows. Once the game scene is up, a late verdict
  // does not pop over play: it waits for the next start, whose check asks again.
  eng::Ref<eng::GameObject> LateVerdictWhile;

  void Start() override;
  void GoToMarket();
  void ApplicationQuit();

  // Shows or hides this panel by VersionChecker::VersionOk now.
  void ShowVerdict();
  // Every prompt whose LateVerdictWhile is still up shows the verdict that has just
  // arrived, so a reply during the boot fade, later than the prompt's start, is not lost.
  static void ShowVerdictOnAll();
  // Whether a prompt is on screen (for the headless dump).
  static bool Showing();

 private:
  eng::Co SetPanel();
  std::string MarketAddress = "https://play.google.com/store/apps/details?id=com.holvek.tessora.aos";
};
