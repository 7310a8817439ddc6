/*
 * Scales each listed particle by the layout's correction, always from its remembered first scale.
 */
#include "game/screen/ParticleScaleManager.h"

#include <algorithm>

#include "game/screen/UIArea.h"

void ParticleScaleManager::ChangeScale() {
  // Unset, the layout on the same object is the one meant.
  if (!uiarea) uiarea = GetComponent<UIArea>();
  const float k = uiarea->UIscaleCorrection;
  for (auto& p : particles) {
    eng::Transform* t = p.get();
    if (!t) continue;
    auto it = std::find_if(baseScales_.begin(), baseScales_.end(), [t](const auto& b) { return b.first == t; });
    // Stored before the first write: a scene scale of 2 with k 0.5 gives 1 on every call.
    if (it == baseScales_.end()) it = baseScales_.insert(baseScales_.end(), {t, t->localScale()});
    t->localScale(it->second * k);
  }
}
