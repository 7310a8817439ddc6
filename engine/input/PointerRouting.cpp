#include "engine/input/PointerRouting.h"

#include "engine/core/Runtime.h"

namespace eng::routing {

// Until the camera and UI modules land: the screen maps 1:1 onto the world plane
// around the origin at 100 pixels per unit, and no UI claims the pointer.
bool ScreenToWorld(Runtime& rt, Vec2 screen, Vec2& world, float& cameraZ) {
  world = {(screen.x - rt.ScreenWidth() * 0.5f) / 100.0f, (screen.y - rt.ScreenHeight() * 0.5f) / 100.0f};
  cameraZ = -10;
  return true;
}

bool UiPointerDown(Runtime&, Vec2) { return false; }
void UiPointerUp(Runtime&, Vec2) {}

}  // namespace eng::routing
