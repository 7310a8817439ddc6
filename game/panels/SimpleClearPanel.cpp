/*
 * Shows a random praise word whenever the panel is enabled, and keeps input shut until OpenInput's
 * one-second wait ends. After that Update takes the first touch or mouse release, calls GoNext and
 * deactivates the panel.
 */
#include "game/panels/SimpleClearPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Random.h"
#include "game/board/GameManager.h"

void SimpleClearPanel::OnEnable() {
  isCanInput_ = false;
  praise_ = messege[size_t(eng::Random::Range(0, int(messege.size())))];
  if (auto* w = Wonderful.get()) w->text(praise_);
  if (auto* c = Continue.get()) c->gameObject().SetActive(false);
  StartCoroutine(OpenInput());
}

eng::Co SimpleClearPanel::OpenInput() {
  // The release that finished the level must not lead on at once.
  co_await eng::wait(InputDelay);
  if (auto* c = Continue.get()) c->gameObject().SetActive(true);
  isCanInput_ = true;
}

void SimpleClearPanel::Update() {
  if (!isCanInput_) return;
  if (eng::Input::touchCount() <= 0 && !eng::Input::GetMouseButtonUp(0)) return;
  // Closed before GoNext, so one tap leads on once; the next OnEnable starts the wait anew.
  isCanInput_ = false;
  auto* obj = eng::RT().Find("GameManager");
  if (auto* gm = obj ? obj->GetComponent<GameManager>() : nullptr) gm->GoNext();
  gameObject().SetActive(false);
}
