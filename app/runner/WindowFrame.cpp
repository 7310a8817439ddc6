/*
 * Runs one frame of a windowed game: drains SDL's event queue into the runtime, measures the real
 * time since the last frame and steps the runtime by it. Events go first, so the step sees the
 * newest input and screen size. The runtime, window and options are held by reference and must
 * outlive the object.
 */
#include "app/runner/WindowFrame.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/InputSystem.h"

namespace runner {

WindowFrame::WindowFrame(eng::Runtime& rt, eng::SdlRenderer& window, const Options& options)
    : rt_(rt), win_(window), o_(options) {}

// Window units can differ from output pixels. In a 360x640 window with 720x1280 output, a click at
// (90,160) becomes (180,960) once y is flipped.
bool WindowFrame::Handle(const SDL_Event& ev, int& w, int& h) {
  int winW = 1, winH = 1;
  SDL_GetWindowSize(win_.window(), &winW, &winH);
  // SDL's window coordinates (top left) to screen pixels (bottom left).
  auto toScreen = [&](float x, float y) {
    return eng::Vec2{x * float(w) / float(winW), float(h) - y * float(h) / float(winH)};
  };
  switch (ev.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // w and h belong to Run, so later events of the same frame are mapped with the new size.
        win_.OutputSize(w, h);
        rt_.SetScreen(w, h);
        if (auto safe = safeAreaFor ? safeAreaFor(w, h) : o_.safeArea) rt_.SetSafeArea(*safe);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports touches as mouse events under this id; skipping them keeps a finger from
      // being pushed twice.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      rt_.input().Push({ev.type == SDL_MOUSEBUTTONDOWN ? eng::PointerEvent::Type::Down : eng::PointerEvent::Type::Up,
                        toScreen(float(ev.button.x), float(ev.button.y)), 0, false});
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      rt_.input().Push({eng::PointerEvent::Type::Move, toScreen(float(ev.motion.x), float(ev.motion.y)), 0, false});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const auto type = ev.type == SDL_FINGERDOWN ? eng::PointerEvent::Type::Down
                        : ev.type == SDL_FINGERUP ? eng::PointerEvent::Type::Up
                                                  : eng::PointerEvent::Type::Move;
      // Finger positions are fractions of the window, so they are scaled to window units before
      // toScreen.
      rt_.input().Push({type, toScreen(ev.tfinger.x * float(winW), ev.tfinger.y * float(winH)),
                        int(ev.tfinger.fingerId & 0xffff), true});
      break;
    }
    case SDL_APP_WILLENTERBACKGROUND: rt_.PauseApp(true); break;
    case SDL_APP_DIDENTERFOREGROUND: rt_.PauseApp(false); break;
    default: break;
  }
  return true;
}

bool WindowFrame::Run() {
  int w = 0, h = 0;
  win_.OutputSize(w, h);
  bool running = true;
  // Handle stands left of the &&, so events queued after a quit are still handled while running
  // stays false.
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) running = Handle(ev, w, h) && running;
  const auto now = Clock::now();
  double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  // The lower bound keeps the step above zero when two frames fall together.
  dt = std::clamp(dt, 1e-4, 0.1);  // a stall (window drag) must not leap the game ahead
  rt_.renderThisFrame = true;
  rt_.Step(dt);
  return running;
}

}  // namespace runner
