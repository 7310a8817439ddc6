/*
 * Turns a screen pixel into a world point through the main camera and passes presses, releases and
 * cancels on to the UI; without a main camera the conversion returns false and leaves both outputs
 * untouched.
 */
#include "engine/input/PointerRouting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"

namespace eng::routing {

bool ScreenToWorld(Runtime& rt, Vec2 screen, Vec2& world, float& cameraZ) {
  Camera* cam = Camera::main(rt);
  if (!cam) return false;
  const Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  world = {w.x, w.y};
  cameraZ = cam->transform().position().z;
  return true;
}

bool UiPointerDown(Runtime& rt, Vec2 screen) { return UI::PointerDown(screen, rt); }
void UiPointerUp(Runtime& rt, Vec2 screen) { UI::PointerUp(screen, rt); }
void UiPointerCancel(Runtime& /*rt*/) { UI::PointerCancel(); }

}  // namespace eng::routing
