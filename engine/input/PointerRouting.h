#pragma once
#include "engine/core/Types.h"

namespace eng {
class Runtime;
namespace routing {
// Where a pointer lands: the main camera's world point for a screen pixel (and the
// camera's z, so picking can order colliders by distance), and the UI's claim on it.
bool ScreenToWorld(Runtime& rt, Vec2 screen, Vec2& world, float& cameraZ);
bool UiPointerDown(Runtime& rt, Vec2 screen);
void UiPointerUp(Runtime& rt, Vec2 screen);
void UiPointerCancel(Runtime& rt);
}  // namespace routing
}  // namespace eng
