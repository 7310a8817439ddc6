/*
 * Maps points between world units, screen pixels and viewport fractions for an orthographic
 * camera, and picks the cameras of a runtime that are in use. The scale comes from the screen's
 * height and serves both axes, so a wider screen shows more world instead of stretching it.
 * Viewport and world meet only through screen pixels, which keeps the two directions inverse to
 * each other.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

int Camera::pixelWidth() const { return gameObject().runtime().ScreenWidth(); }
int Camera::pixelHeight() const { return gameObject().runtime().ScreenHeight(); }
// Size 5 on a screen 1000 pixels high gives 2 * 5 / 1000 = 0.01 units a pixel.
float Camera::unitsPerPixel() const { return 2.0f * size_ / float(pixelHeight()); }

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  const Vec3 c = transform().position();
  const float upp = unitsPerPixel();
  return {c.x + (s.x - static_cast<float>(pixelWidth()) * 0.5f) * upp,
          c.y + (s.y - static_cast<float>(pixelHeight()) * 0.5f) * upp, c.z + s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
  const Vec3 c = transform().position();
  const float ppu = float(pixelHeight()) / (2.0f * size_);
  return {(w.x - c.x) * ppu + static_cast<float>(pixelWidth()) * 0.5f,
          (w.y - c.y) * ppu + static_cast<float>(pixelHeight()) * 0.5f, w.z - c.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}
Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}
Vec3 Camera::WorldToViewportPoint(Vec3 w) const { return ScreenToViewportPoint(WorldToScreenPoint(w)); }
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const { return ScreenToWorldPoint(ViewportToScreenPoint(v)); }

Camera* Camera::main() { return main(Runtime::Get()); }

Camera* Camera::main(Runtime& rt) {
  for (Camera* c : rt.FindComponents<Camera>())
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras(Runtime& rt) {
  std::vector<Camera*> out;
  for (Camera* c : rt.FindComponents<Camera>())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // The sort is stable, so cameras of equal depth keep the order FindComponents gave them.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  return out;
}

}  // namespace eng
