#include "game/screen/ParticleScaleManager.h"

#include "game/screen/UIArea.h"

void ParticleScaleManager::ChangeScale() {
  // Unset, the layout on the same object is the one meant.
  if (!uiarea) uiarea = GetComponent<UIArea>();
  for (auto& p : particles) {
    const float k = uiarea->UIscaleCorrection;
    p->localScale(p->localScale() * k);
  }
}
