#include "game/screen/ParticleScaleManager.h"

#include "game/screen/UIArea.h"

void ParticleScaleManager::ChangeScale() {
  for (auto& p : particles) {
    const float k = uiarea->UIscaleCorrection;
    p->localScale(p->localScale() * k);
  }
}
