/*
 * Hides its elements and the prompt on every enable, then brings them back on a timer. With three
 * elements they appear after 0.3, 0.6 and 0.9 seconds, and the prompt starts to fade in after 1.7.
 */
#include "game/panels/ClearPanelAnimation.h"

#include "engine/tween/Tweens.h"

namespace tween = eng::tween;

void ClearPanelAnimation::OnEnable() {
  TouchToNext->gameObject().SetActive(false);
  for (auto& o : objects) o->SetActive(false);
  StartCoroutine(Entry());
}

eng::Co ClearPanelAnimation::Entry() {
  co_await eng::wait(0.3);
  if (!objects.empty()) objects[0]->SetActive(true);
  co_await eng::wait(0.3);
  for (size_t i = 1; i < objects.size(); ++i) {
    objects[i]->SetActive(true);
    eng::Ref<eng::Transform> t(&objects[i]->transform());
    tween::Scale(*t, 1.2f, 0.4f).OnComplete([t] {
      if (t) tween::Scale(*t, 1.0f, 0.4f);
    });
    co_await eng::wait(0.3);
  }
  co_await eng::wait(0.5);
  TouchToNext->gameObject().SetActive(true);
  tween::Fade(*TouchToNext, 1.0f, 0.3f).From(0.0f);
}
