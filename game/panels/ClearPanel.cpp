/*
 * Plays the level-clear show as one coroutine and the way out as another, with isCanInput as the
 * gate between them. The gate is shut by Show, opens as the prompt starts to fade in, and is shut
 * again by the first input. The way out asks for the next level while the veil closes, then hides
 * the panel and the veil.
 */
#include "game/panels/ClearPanel.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tweens.h"
#include "game/board/GameManager.h"
#include "game/SceneNames.h"

namespace tween = eng::tween;

namespace {
// Grows a text to 1.2 and lets it settle back to 1: the pop of each line.
void Pop(eng::Transform& t, float upSeconds) {
  // The callback runs after upSeconds, when the transform may be gone, so it holds a Ref and tests
  // it.
  eng::Ref<eng::Transform> target(&t);
  tween::Scale(t, 1.2f, upSeconds).OnComplete([target] {
    if (target) tween::Scale(*target, 1.0f, 0.4f);
  });
}

void FadeGroup(const eng::Ref<eng::GameObject>& obj, float to, float seconds) {
  if (!obj) return;
  if (auto* g = obj->GetComponent<eng::CanvasGroup>()) tween::Fade(*g, to, seconds);
}
}  // namespace

void ClearPanel::Show() {
  Wonderful->gameObject().SetActive(false);
  LevelComplete->gameObject().SetActive(false);
  Continue->gameObject().SetActive(false);
  // Keeps the panel unseen until ShowSequence fades the group in, which comes after the particles.
  if (auto* g = Group()) g->alpha(0);
  isCanInput = false;
  StartCoroutine(ShowSequence());
}

eng::Co ClearPanel::ShowSequence() {
  const size_t n = ClearParticle.size();
  if (n > 0) {
    ClearParticle[0]->SetActive(true);
    FadeGroup(ClearParticle[0], 1, 0.2f);
  }
  // No wait follows the first particle object, so the first two start together. With three objects
  // the veil begins 0.6 seconds in.
  for (size_t i = 1; i < n; ++i) {
    ClearParticle[i]->SetActive(true);
    FadeGroup(ClearParticle[i], 1, 0.2f);
    co_await eng::wait(0.3);
  }
  WhiteOut->gameObject().SetActive(true);
  tween::Fade(*WhiteOut, 0.8f, 1.0f).From(0.0f);
  if (auto* g = Group()) tween::Fade(*g, 1.0f, 1.0f).From(0.0f);
  const int index = eng::Random::Range(0, int(messege.size()));
  co_await eng::wait(0.6);

  Wonderful->gameObject().SetActive(true);
  Wonderful->text(messege[size_t(index)]);
  Pop(Wonderful->transform(), 0.3f);
  co_await eng::wait(0.4);

  LevelComplete->gameObject().SetActive(true);
  Pop(LevelComplete->transform(), 0.4f);
  co_await eng::wait(0.5);

  Continue->gameObject().SetActive(true);
  tween::Fade(*Continue, 1.0f, 0.5f).From(0.0f);
  // Input counts from the start of the prompt's half-second fade, not from its end.
  isCanInput = true;
}

void ClearPanel::Update() {
  if (!isCanInput) return;
  if (eng::Input::touchCount() > 0 || eng::Input::GetMouseButtonUp(0)) {
    // Shut before the coroutine starts, so a touch lasting several frames does not start it again.
    isCanInput = false;
    StartCoroutine(LeaveSequence());
  }
}

void ClearPanel::FadeAndNextStage() { StartCoroutine(LeaveSequence()); }

eng::Co ClearPanel::LeaveSequence() {
  for (auto& p : ClearParticle) FadeGroup(p, 0, 0.2f);
  if (auto* g = Group()) tween::Fade(*g, 0.0f, 0.5f);
  tween::Fade(*WhiteOut, 1.0f, 0.2f);
  // The next level is asked for halfway through the veil's 0.2 second fade; the second wait covers
  // the other half before anything is hidden.
  co_await eng::wait(0.1);

  eng::RT().RequireComponent<GameManager>(scene_names::GameManager).GoNext();
  co_await eng::wait(0.1);

  for (auto& p : ClearParticle)
    if (p) p->SetActive(false);
  eng::Ref<eng::UIImage> veil = WhiteOut;
  // Deactivating our own object ends this sequence; the veil goes after it.
  gameObject().SetActive(false);
  if (veil) veil->gameObject().SetActive(false);
}

std::string ClearPanel::Praise() const {
  // activeInHierarchy also takes in the parents, so a word whose own flag is still set reads as
  // empty once a parent is off.
  if (!Wonderful || !Wonderful->gameObject().activeInHierarchy()) return "";
  return Wonderful->text();
}
