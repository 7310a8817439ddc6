#include "game/panels/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void SceneLoader::Start() {
  fadeCG = GetComponent<eng::CanvasGroup>();
  FitCover();
  StartCoroutine(Fade(0));
}

// A window may change size while the boot fade runs; the cover keeps covering it.
void SceneLoader::Update() { FitCover(); }

// The screen's size in pixels, and never less than the canvas: on a screen smaller than
// the base space a pixel-sized cover would leave the edges open.
void SceneLoader::FitCover() {
  auto* r = GetComponent<eng::RectTransform>();
  if (!r) return;
  const auto& rt = gameObject().runtime();
  eng::Vec2 size{float(rt.ScreenWidth()), float(rt.ScreenHeight())};
  for (eng::Transform* t = transform().parent(); t; t = t->parent())
    if (auto* canvas = t->gameObject().GetComponent<eng::Canvas>()) {
      const eng::Vec2 c = canvas->size();
      size = {std::max(size.x, c.x), std::max(size.y, c.y)};
      break;
    }
  r->size(size);
}

bool SceneLoader::Approximately(float a, float b) {
  const float tolerance =
      std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::denorm_min());
  return std::fabs(b - a) < tolerance;
}

float SceneLoader::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

eng::Co SceneLoader::Fade(float finalAlpha) {
  fadeCG->blocksRaycasts(true);
  float alpha = 0;
  eng::Color LogoColor{1, 1, 1, 0};

  // The test reads the logo's own alpha, which lags the counter by one step: 102 steps
  // from 0, the last one writing 1.0099994.
  while (Logo->color().a < 1) {
    LogoColor = {1, 1, 1, alpha};
    Logo->color(LogoColor);
    alpha += 0.01f;
    co_await eng::wait(0.01);
  }
  Logo->color({1, 1, 1, 1});
  gameObject().runtime().LoadScene(GameSceneIndex, true);
  co_await eng::wait(0.2);

  // The counter goes on from the fade-in: 104 steps down to about -0.01.
  while (Logo->color().a > 0) {
    LogoColor = {1, 1, 1, alpha};
    Logo->color(LogoColor);
    alpha -= 0.01f;
    co_await eng::wait(0.01);
  }
  Logo->color({1, 1, 1, 0});

  int count = 0;
  // A duration of 0 or less fades at once instead of never.
  const float fadeSpeed = fadeDuration > 0 ? std::fabs(fadeCG->alpha() - finalAlpha) / fadeDuration
                                           : std::numeric_limits<float>::max();
  while (!Approximately(fadeCG->alpha(), finalAlpha)) {
    fadeCG->alpha(MoveTowards(fadeCG->alpha(), finalAlpha, fadeSpeed * eng::Time::deltaTime()));
    co_await eng::nextFrame();
    ++count;
  }

  fadeCG->blocksRaycasts(false);
  eng::Log::Info(std::to_string(count));
  // This unloads the cover and this component too: nothing may follow.
  gameObject().runtime().UnloadScene(BootSceneIndex);
}
