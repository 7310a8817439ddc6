/*
 * Picks a run's millisecond source: a counter that starts from 0, or the steady clock.
 */
#include "game/panels/SliceClock.h"

#include <chrono>
#include <memory>

#include "engine/platform/Device.h"

namespace slice_clock {

Clock ForThisRun(double headlessTickMs) {
  if (eng::Device::Headless()) {
    // Copies of the returned Clock share this count.
    auto now = std::make_shared<double>(0);
    return [now, headlessTickMs] { return *now += headlessTickMs; };
  }
  return [] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
}

}  // namespace slice_clock
