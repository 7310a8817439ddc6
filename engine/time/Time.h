/*
 * Static shortcuts to the current runtime's clock. The runtime is looked up on each call, so
 * nothing is cached here; the timeScale and targetFrameRate overloads that take a value write
 * straight to that clock.
 */
#pragma once
#include "engine/core/Runtime.h"

namespace eng {

// Read-only view of the current runtime's frame clock.
struct Time {
  static double time() { return Runtime::Get().clock().time; }
  static float deltaTime() { return Runtime::Get().clock().deltaTime; }
  static float unscaledDeltaTime() { return Runtime::Get().clock().unscaledDeltaTime; }
  static uint64_t frameCount() { return Runtime::Get().clock().frameCount; }
  static float timeScale() { return Runtime::Get().clock().timeScale; }
  static void timeScale(float s) { Runtime::Get().clock().timeScale = s; }
  static int targetFrameRate() { return Runtime::Get().clock().targetFrameRate; }
  static void targetFrameRate(int fps) { Runtime::Get().clock().targetFrameRate = fps; }
};

}  // namespace eng
