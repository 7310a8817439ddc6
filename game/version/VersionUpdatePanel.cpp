/*
 * Shows or hides the update prompt by VersionChecker's static verdict. Each panel applies the
 * verdict when it starts, and VersionChecker calls ShowVerdictOnAll after a usable reply to apply
 * it again where a late change is still allowed.
 */
#include "game/version/VersionUpdatePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Device.h"
#include "engine/ui/CanvasGroup.h"
#include "game/version/VersionChecker.h"

void VersionUpdatePanel::Start() {
  if (auto* g = GetComponent<eng::CanvasGroup>()) g->alpha(0);
  StartCoroutine(SetPanel());
}

eng::Co VersionUpdatePanel::SetPanel() {
  ShowVerdict();
  co_await eng::nextFrame();
}

void VersionUpdatePanel::ShowVerdict() {
  const bool ok = VersionChecker::VersionOk;
  // Both the active flag and the alpha must change: Start left the alpha at 0, so activating alone
  // would show nothing.
  gameObject().SetActive(!ok);
  if (auto* g = GetComponent<eng::CanvasGroup>()) g->alpha(ok ? 0.0f : 1.0f);
}

void VersionUpdatePanel::ShowVerdictOnAll() {
  if (!eng::Runtime::Exists()) return;
  for (auto* p : eng::Runtime::Get().FindComponents<VersionUpdatePanel>()) {
    const eng::Scene* s = p->gameObject().scene();
    const eng::GameObject* until = p->LateVerdictWhile.get();
    // A panel with no LateVerdictWhile set is passed over and keeps the verdict from its start.
    if (s && s->isLoaded() && until && until->activeInHierarchy()) p->ShowVerdict();
  }
}

bool VersionUpdatePanel::Showing() {
  if (!eng::Runtime::Exists()) return false;
  for (auto* p : eng::Runtime::Get().FindComponents<VersionUpdatePanel>())
    if (p->gameObject().activeInHierarchy()) return true;
  return false;
}

void VersionUpdatePanel::GoToMarket() { eng::Device::OpenURL(MarketAddress); }

void VersionUpdatePanel::ApplicationQuit() { eng::Device::Quit(); }
