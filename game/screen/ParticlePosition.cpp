#include "game/screen/ParticlePosition.h"

#include "engine/core/Runtime.h"

void ParticlePosition::Update() {
  auto& rt = gameObject().runtime();
  const float w = float(rt.ScreenWidth()), h = float(rt.ScreenHeight());
  if (lastWidth == w && lastHeight == h) return;
  lastWidth = w;
  lastHeight = h;
  positionChanger();
}

// Goes over the groups and leaves them as they are: the groups keep the scene's places.
void ParticlePosition::positionChanger() {
  for (auto& group : ParticleGroups) (void)group;
}

eng::Vec2 ParticlePosition::WorldToCanvasPosition(const eng::RectTransform& canvas, const eng::Camera& camera,
                                                  eng::Vec3 position) {
  const eng::Vec3 v = camera.WorldToViewportPoint(position);
  const eng::Vec2 s = canvas.size(), p = canvas.pivot();
  return {v.x * s.x - s.x * p.x, v.y * s.y - s.y * p.y};
}
