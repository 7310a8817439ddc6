#include "app/runner/WindowLoop.h"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/render/SdlRenderer.h"

namespace runner {

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
constexpr double kNever = std::numeric_limits<double>::infinity();

double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The display's refresh rate, or the game's own target when it sets one.
double FramePeriod(eng::Runtime& rt, SDL_Window* window) {
  int hz = rt.clock().targetFrameRate;
  if (hz <= 0) {
    SDL_DisplayMode mode;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    hz = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  }
  return 1.0 / std::clamp(hz, 1, 1000);
}

// Sleeps until `seconds` have passed or an event arrives (forever for infinity).
void WaitForEvent(double seconds) {
  if (seconds == kNever) {
    SDL_WaitEvent(nullptr);
    return;
  }
  const int ms = int(std::ceil(std::min(seconds, 86400.0) * 1000.0));
  if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

struct Counters {
  uint64_t stepped = 0;
  uint64_t drawn = 0;
  double cpu = 0;
  Clock::time_point at;
};

void PrintStats(eng::SdlRenderer& win, const Counters& from, const Counters& to) {
  const eng::PixelDensity d = win.density();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(win.sdlRenderer(), &info);
  nlohmann::ordered_json j;
  j["seconds"] = Seconds(to.at - from.at).count();
  j["stepped"] = to.stepped - from.stepped;
  j["drawn"] = to.drawn - from.drawn;
  j["cpuSeconds"] = to.cpu - from.cpu;
  j["renderer"] = info.name ? info.name : "";
  j["accelerated"] = win.accelerated();
  j["window"] = {d.windowW, d.windowH};
  j["drawable"] = {d.drawableW, d.drawableH};
  std::cout << j.dump() << std::endl;
}

// The window lost the player's hand (another window took focus, it was minimised, the
// app went to the background): every press ends over nothing. SDL 2 has no finger
// cancel of its own; a touch cancel reaches it as a plain finger release.
void CancelPresses(eng::Runtime& rt) {
  rt.input().Push({eng::PointerEvent::Type::Cancel, {}, eng::PointerEvent::AllFingers, true});
}

// A mouse event SDL made up from a touch, which arrives as a finger event too. SDL marks
// them with SDL_TOUCH_MOUSEID, a C cast of -1.
bool FromTouch(Uint32 which) { return which == std::numeric_limits<Uint32>::max(); }

}  // namespace

void HandleWindowEvent(eng::Runtime& rt, eng::SdlRenderer& win, const Options& o, const SDL_Event& ev, bool& running) {
  const eng::PixelDensity density = win.density();
  switch (ev.type) {
    case SDL_QUIT: running = false; break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        rt.SetScreen(density.drawableW, density.drawableH);
        if (auto safe = SafeAreaOnScreen(o, density.drawableW, density.drawableH)) rt.SetSafeArea(*safe);
      } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
        rt.RequestRedraw();  // the desktop lost what was shown
      } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        CancelPresses(rt);
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      win.Invalidate();  // the kept frame is gone
      rt.RequestRedraw();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (FromTouch(ev.button.which) || ev.button.button != SDL_BUTTON_LEFT) break;
      rt.input().Push({ev.type == SDL_MOUSEBUTTONDOWN ? eng::PointerEvent::Type::Down : eng::PointerEvent::Type::Up,
                       density.ToScreen(float(ev.button.x), float(ev.button.y)), 0, false});
      break;
    case SDL_MOUSEMOTION:
      if (FromTouch(ev.motion.which)) break;
      rt.input().Push({eng::PointerEvent::Type::Move, density.ToScreen(float(ev.motion.x), float(ev.motion.y)), 0, false});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const auto type = ev.type == SDL_FINGERDOWN ? eng::PointerEvent::Type::Down
                        : ev.type == SDL_FINGERUP ? eng::PointerEvent::Type::Up
                                                  : eng::PointerEvent::Type::Move;
      // Fingers come as fractions of the window.
      rt.input().Push({type, density.ToScreen(ev.tfinger.x * float(density.windowW), ev.tfinger.y * float(density.windowH)),
                       int(ev.tfinger.fingerId & 0xffff), true});
      break;
    }
    case SDL_APP_WILLENTERBACKGROUND:
      CancelPresses(rt);
      rt.PauseApp(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND: rt.PauseApp(false); break;
    default: break;
  }
}

double FrameStep(double elapsed, double stoodStill) { return std::clamp(elapsed, 1e-4, 0.1 + stoodStill); }

void RunWindowLoop(eng::Runtime& rt, eng::SdlRenderer& win, const Options& o) {
  const auto start = Clock::now();
  const auto at = [&](double s) {
    return s > 0 ? start + std::chrono::duration_cast<Clock::duration>(Seconds(s)) : Clock::time_point::max();
  };
  const auto quitAt = at(o.quitAfter);
  const auto statsAt = o.statsFrom ? at(std::max(*o.statsFrom, 1e-9)) : Clock::time_point::max();
  auto snapshot = [&] { return Counters{0, rt.FramesDrawn(), CpuSeconds(), Clock::now()}; };
  uint64_t stepped = 0;
  Counters statsStart;
  bool statsStarted = false;

  auto last = Clock::now();
  auto lastFrame = Clock::now() - Clock::duration(std::chrono::hours(1));
  double slept = 0;  // time the loop chose to sleep since the last frame: game time, not a stall
  bool running = true;
  while (running && !eng::Device::QuitRequested()) {
    auto now = Clock::now();
    if (!statsStarted && now >= statsAt) {
      statsStart = snapshot();
      statsStart.stepped = stepped;
      statsStarted = true;
    }
    if (now >= quitAt) break;

    // Nothing can change: sleep until an event, the runtime's wake-up or the host's next deadline.
    const double until = rt.SecondsUntilNextFrame();
    if (until > 0 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
      const auto host = std::min(quitAt, statsStarted ? Clock::time_point::max() : statsAt);
      const double toHost = host == Clock::time_point::max() ? kNever : std::max(0.0, Seconds(host - now).count());
      WaitForEvent(std::min(until, toHost));
      const auto woke = Clock::now();
      slept += Seconds(woke - now).count();
      // Woken for the host's own deadline, or early: go round again without a frame.
      if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && Seconds(woke - now).count() < until - 0.0005) continue;
    }

    // Never faster than the display: where presents block on vsync that time is spent
    // already; where they return at once (Xvfb, some drivers) the rest is slept here.
    const double period = FramePeriod(rt, win.window());
    const auto slot = lastFrame + std::chrono::duration_cast<Clock::duration>(Seconds(period * 0.97));
    if (Clock::now() < slot) std::this_thread::sleep_until(slot);

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) HandleWindowEvent(rt, win, o, ev, running);

    now = Clock::now();
    lastFrame = now;
    const double dt = FrameStep(Seconds(now - last).count(), slept);
    last = now;
    slept = 0;
    rt.renderThisFrame = true;
    rt.Step(dt);
    if (++stepped == 1) eng::Audio::FirstFrameShown();
  }
  Counters end = snapshot();
  end.stepped = stepped;
  if (!o.exitScreenshot.empty()) {
    try {
      win.SaveScreenshot(o.exitScreenshot);
    } catch (const std::exception& e) {
      eng::Log::Error(e.what());
    }
  }
  if (o.statsFrom) {
    if (!statsStarted) statsStart = end;
    PrintStats(win, statsStart, end);
  }
}

}  // namespace runner
