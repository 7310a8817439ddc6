#pragma once
#include <chrono>
#include <functional>
#include <optional>

#include "app/runner/Options.h"
#include "engine/core/Runtime.h"
#include "engine/render/SdlRenderer.h"

union SDL_Event;

namespace runner {

// One frame of a host with a window, the desktop's and the page's alike: SDL's events
// to the runtime (pointer, touch, resize, app pause), then a step of real time.
class WindowFrame {
 public:
  WindowFrame(eng::Runtime& rt, eng::SdlRenderer& window, const Options& options);
  // False once the window was closed.
  bool Run();
  // The next frame's time starts now (after a pause the game must not leap ahead).
  void Restart() { last_ = Clock::now(); }

  // The safe area after a resize to w x h; unset: the command line's, if any.
  std::function<std::optional<eng::Rect>(int w, int h)> safeAreaFor;

 private:
  using Clock = std::chrono::steady_clock;
  bool Handle(const SDL_Event& ev, int& w, int& h);
  eng::Runtime& rt_;
  eng::SdlRenderer& win_;
  const Options& o_;
  Clock::time_point last_ = Clock::now();
};

}  // namespace runner
