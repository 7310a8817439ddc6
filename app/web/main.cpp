// The page's host: the game in a browser tab. The page (web/shell.html) passes the
// query string as the command line, the data folder is loaded from IndexedDB before
// the game starts, and every frame runs on the browser's frame callback.
#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "app/runner/Autoplay.h"
#include "app/runner/Host.h"
#include "app/runner/Options.h"
#include "app/runner/WindowLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Audio.h"
#include "engine/platform/web/BrowserFileSystem.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/SdlRenderer.h"
#include "game/player/DataManager.h"
#include "game/scenes/GameSetup.h"

namespace {

struct Page {
  eng::Platform platform;  // the owner of the process-wide state, for the page's life
  runner::Options options;
  std::unique_ptr<eng::Runtime> rt;
  eng::SdlRenderer* win = nullptr;
  double last = 0;     // seconds, the last frame stepped
  double skipped = 0;  // seconds of frames skipped since then: the game stood still, on purpose
  int screenW = 0, screenH = 0;
  runner::HeadlessRunner::Hooks hooks;
  bool ready = false;
  bool stopped = false;
  bool sleeping = false;  // the browser's frame loop is off until an event or the next timed step
  float insets[4] = {0, 0, 0, 0};  // CSS pixels: top, right, bottom, left
  std::string reply;               // the last text handed to the page
};

Page& P() {
  static Page* page = new Page();  // lives as long as the page
  return *page;
}

// The page's script (web/shell.html) owns window.tessora; the host only tells it.
EM_JS(void, tessora_page_notify, (const char* what), {
  var f = Module['onTessora'];
  if (f) f(UTF8ToString(what));
});

EM_JS(void, tessora_page_listen, (), {
  document.addEventListener('visibilitychange', function() { Module._tessora_page_visibility(document.hidden ? 1 : 0); });
  // Audio may only start inside a gesture that counts as the user's (a touch's end, a
  // click, a key), in that event's own call.
  var first = function() {
    ['touchend', 'mousedown', 'keydown'].forEach(function(t) { document.removeEventListener(t, first, true); });
    Module._tessora_page_first_touch();
  };
  ['touchend', 'mousedown', 'keydown'].forEach(function(t) { document.addEventListener(t, first, true); });
  // A touch the browser takes away (the notification shade, an edge gesture, a call) ends
  // over nothing. Heard before the canvas's own handler, whose finger release follows.
  document.addEventListener('touchcancel', function(e) {
    for (var i = 0; i < e.changedTouches.length; i++) Module._tessora_page_touch_cancel(e.changedTouches[i].identifier & 0xffff);
    // SDL's own handler calls preventDefault on every touch event; on a touchcancel,
    // which cannot be cancelled, chromium logs that as an intervention.
    if (!e.cancelable) e.preventDefault = function() {};
  }, true);
  // Closing the tab or leaving the page: a last flush of the data folder (written only
  // when no other tab has stored newer progress).
  window.addEventListener('pagehide', function() { Module._tessora_page_visibility(1); });
  // What SDL hears wakes a sleeping frame loop; SDL's own handlers queue the event.
  var wake = function() { Module._tessora_page_wake(); };
  ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'mousedown', 'mousemove', 'mouseup', 'wheel', 'keydown',
   'keyup', 'focus', 'blur', 'resize'].forEach(function(t) {
    window.addEventListener(t, wake, {capture: true, passive: true});
  });
});

// The page's insets as they stand (CSS pixels: top, right, bottom, left).
EM_JS(void, tessora_page_read_insets, (float* out), {
  var i = window.tessora && window.tessora.insets ? window.tessora.insets() : [0, 0, 0, 0];
  for (var k = 0; k < 4; k++) HEAPF32[(out >> 2) + k] = i[k];
});

// The next timed step's wake-up, replacing the one before; a negative time: none.
EM_JS(void, tessora_page_wake_in, (double ms), {
  clearTimeout(Module.tessoraWakeTimer);
  Module.tessoraWakeTimer = ms >= 0 ? setTimeout(function() { Module._tessora_page_wake(); }, Math.min(ms, 2147483647)) : 0;
});

// The safe area in screen pixels (origin bottom left) for a drawable of w x h: the
// command line's preview when given, else the page's safe-area insets.
std::optional<eng::Rect> SafeAreaFor(eng::SdlRenderer& win, int w, int h) {
  Page& p = P();
  if (p.options.safeArea) return p.options.safeArea;
  const float* in = p.insets;
  if (in[0] <= 0 && in[1] <= 0 && in[2] <= 0 && in[3] <= 0) return std::nullopt;
  int cssW = 1, cssH = 1;
  SDL_GetWindowSize(win.window(), &cssW, &cssH);
  const float sx = float(w) / float(std::max(1, cssW)), sy = float(h) / float(std::max(1, cssH));
  return eng::Rect(in[3] * sx, in[2] * sy, float(w) - (in[1] + in[3]) * sx, float(h) - (in[0] + in[2]) * sy);
}

// Screen pixels (origin bottom left) to the page's CSS pixels (origin top left).
std::pair<float, float> ToPage(eng::Vec2 s) {
  Page& p = P();
  int w = 1, h = 1, cssW = 1, cssH = 1;
  p.win->OutputSize(w, h);
  SDL_GetWindowSize(p.win->window(), &cssW, &cssH);
  return {s.x * float(cssW) / float(w), (float(h) - s.y) * float(cssH) / float(h)};
}

const char* Reply(const nlohmann::ordered_json& j) {
  P().reply = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return P().reply.c_str();
}

bool GameSceneRuns(eng::Runtime& rt) {
  for (eng::Scene* s : rt.LoadedScenes())
    if (s->name() == "game") return true;
  return false;
}

// The page's quit: the game stops, the services flush through the owner's one exit
// (their requests finish in the browser once this frame returns), then the data folder
// is flushed with what they wrote.
void Stop() {
  Page& p = P();
  p.stopped = true;
  tessora_page_wake_in(-1);
  emscripten_cancel_main_loop();
  p.platform.Shutdown();
  eng::BrowserFileSystem::Flush();
  tessora_page_notify("quit");
}

// Waits shorter than this are left to the frame callback's skips: a timer and the next
// frame after it would come no sooner.
constexpr double kShortestSleep = 2.0 / 60.0;

// Nothing is due for a while: the browser's frame loop stops, an idle page costs nothing.
// A timer wakes it for the runtime's next timed step; an event or the host's own calls
// wake it sooner.
void SleepIfIdle(double now) {
  Page& p = P();
  const double until = p.rt->SecondsUntilNextFrame() - (now - p.last);
  if (until < kShortestSleep || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  p.sleeping = true;
  emscripten_pause_main_loop();
  tessora_page_wake_in(std::isinf(until) ? -1.0 : until * 1000.0);
}

void Wake() {
  Page& p = P();
  if (!p.sleeping || p.stopped) return;
  p.sleeping = false;
  tessora_page_wake_in(-1);
  // The time asleep was the game standing still, as a skipped frame's is.
  p.skipped = emscripten_get_now() / 1000.0 - p.last;
  emscripten_resume_main_loop();
}

// The browser's frame callback, by the window loop's rule: a frame is stepped and drawn
// only when an event came or the runtime may show something new; otherwise it is skipped
// and the browser calls again at its next frame, or the loop sleeps.
void Frame() {
  Page& p = P();
  if (p.stopped) return;
  const double now = emscripten_get_now() / 1000.0;
  // The runtime's wake-up counts from the last frame stepped.
  if (now - p.last < p.rt->SecondsUntilNextFrame() && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    p.skipped = now - p.last;
    SleepIfIdle(now);
    return;
  }
  bool open = true;
  bool sized = false;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    runner::HandleWindowEvent(*p.rt, *p.win, p.options, ev, open);
    sized |= ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
  }
  // Sized (the canvas fitted at the start, a turn of the phone) resets the safe area to the
  // whole screen, even at the same size: the insets are the page's, in the size as it is.
  if (sized || p.rt->ScreenWidth() != p.screenW || p.rt->ScreenHeight() != p.screenH) {
    p.screenW = p.rt->ScreenWidth(), p.screenH = p.rt->ScreenHeight();
    if (auto safe = SafeAreaFor(*p.win, p.screenW, p.screenH)) p.rt->SetSafeArea(*safe);
  }
  const double dt = runner::FrameStep(now - p.last, p.skipped);
  p.last = now;
  p.skipped = 0;
  p.rt->renderThisFrame = true;
  p.rt->Step(dt);
  if (!p.ready && GameSceneRuns(*p.rt)) {
    p.ready = true;
    tessora_page_notify("ready");
  }
  if (!open || eng::Device::QuitRequested()) Stop();
  else SleepIfIdle(now);
}

}  // namespace

extern "C" {

// Once IndexedDB has been read into the data folder.
EMSCRIPTEN_KEEPALIVE void tessora_page_start() {
  Page& p = P();
  try {
    runner::ApplyPlatformSettings(p.options);
  } catch (const std::invalid_argument& e) {
    std::cerr << "[error] tessora: " << e.what() << "\n";
  }
  // The save's record was set aside (the load could not read it): the game starts a new
  // one, and the player is told in one line.
  if (eng::BrowserFileSystem::WasSetAside(DataManager::GetPath())) tessora_page_notify("progress-restarted");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "[error] tessora: cannot start SDL: " << SDL_GetError() << "\n";
    return;
  }
  // Known before the first layout, which a change of the insets alone does not redo.
  tessora_page_read_insets(p.insets);
  runner::WindowStart start;
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  start.screenWidth = std::max(1, int(cssW));
  start.screenHeight = std::max(1, int(cssH));
  start.window.readableFrame = false;  // no screenshots in a page; the browser's fill rate is precious
  start.audioAtFirstTouch = true;
  start.safeArea = [](eng::SdlRenderer& win) {
    int w = 0, h = 0;
    win.OutputSize(w, h);
    return SafeAreaFor(win, w, h);
  };
  try {
    runner::WindowGame game = runner::StartWindowGame(p.options, start);
    p.rt = std::move(game.rt);
    p.win = game.win;
  } catch (const runner::NoWindow& e) {
    std::cerr << "[error] tessora: cannot draw in this page (" << e.what() << ")\n";
    return;
  }
  int w = 0, h = 0;
  p.win->OutputSize(w, h);
  p.hooks = runner::GameHooks(*p.rt);
  p.screenW = w, p.screenH = h;
  p.last = emscripten_get_now() / 1000.0;
  tessora_page_listen();
  tessora_page_notify("started");
  emscripten_set_main_loop(Frame, 0, 0);  // 0: on the browser's frame callback
}

// Hidden: paused and flushed; shown again: resumed without a leap in time.
EMSCRIPTEN_KEEPALIVE void tessora_page_visibility(int hidden) {
  Page& p = P();
  eng::BrowserFileSystem::Flush();
  if (!p.rt || p.stopped) return;
  p.rt->PauseApp(hidden != 0);
  if (!hidden) {
    // The hidden time is no game time; the picture may be gone with the canvas.
    p.last = emscripten_get_now() / 1000.0;
    p.skipped = 0;
    p.rt->RequestRedraw();
    Wake();
  }
}

EMSCRIPTEN_KEEPALIVE void tessora_page_first_touch() { eng::Audio::ResumeAtFirstTouch(); }

// `finger` as the window loop numbers SDL's fingers.
EMSCRIPTEN_KEEPALIVE void tessora_page_touch_cancel(int finger) {
  Page& p = P();
  if (p.rt && !p.stopped) p.rt->input().Push({eng::PointerEvent::Type::Cancel, {}, finger, true});
  Wake();
}

// An event SDL heard, or anything else the game may need a frame for.
EMSCRIPTEN_KEEPALIVE void tessora_page_wake() { Wake(); }

// The page's safe-area insets in CSS pixels, whenever they may have changed.
EMSCRIPTEN_KEEPALIVE void tessora_page_insets(float top, float right, float bottom, float left) {
  Page& p = P();
  p.insets[0] = top, p.insets[1] = right, p.insets[2] = bottom, p.insets[3] = left;
  if (!p.rt || !p.win) return;
  int w = 0, h = 0;
  p.win->OutputSize(w, h);
  auto safe = SafeAreaFor(*p.win, w, h);
  p.rt->SetSafeArea(safe ? *safe : eng::Rect(0, 0, float(w), float(h)));
  p.rt->RequestRedraw();
  Wake();
}

// The headless runner's dump of the current state, as JSON text.
EMSCRIPTEN_KEEPALIVE const char* tessora_page_dump() {
  Page& p = P();
  if (!p.rt) return "null";
  return Reply(runner::HeadlessRunner::Dump(*p.rt, p.hooks));
}

// For tools driving the page as a player: the solver's line of play for the current
// stage ([[hand index, x, y], ...]), where a drag goes, where a control is, where a
// tap leads on from the clear panel. Points are CSS pixels from the top left.
EMSCRIPTEN_KEEPALIVE const char* tessora_page_plan() {
  auto view = GameSetup::CurrentView();
  auto moves = nlohmann::ordered_json::array();
  if (view)
    for (const Solver::Move& m : runner::Autoplay::FirstSolution(*view))
      moves.push_back({m.handIndex, m.cell.x, m.cell.y});
  return Reply(moves);
}

EMSCRIPTEN_KEEPALIVE const char* tessora_page_drag_points(int hand, int x, int y) {
  auto pts = GameSetup::DragPoints(hand, x, y);
  if (!pts) return "null";
  auto [fx, fy] = ToPage(pts->first);
  auto [tx, ty] = ToPage(pts->second);
  return Reply({{"from", {fx, fy}}, {"to", {tx, ty}}});
}

EMSCRIPTEN_KEEPALIVE const char* tessora_page_control(const char* name) {
  Page& p = P();
  auto c = p.hooks.controlCenter ? p.hooks.controlCenter(name) : std::nullopt;
  if (!c) return "null";
  auto [x, y] = ToPage(*c);
  return Reply({x, y});
}

EMSCRIPTEN_KEEPALIVE const char* tessora_page_continue_point() {
  auto [x, y] = ToPage(GameSetup::ContinuePoint());
  return Reply({x, y});
}

// Writes to IndexedDB not yet finished.
EMSCRIPTEN_KEEPALIVE int tessora_page_pending_saves() { return eng::BrowserFileSystem::PendingFlushes(); }

}  // extern "C"

int main(int argc, char** argv) {
  Page& p = P();
  std::string help;
  try {
    auto o = runner::ParseOptions(argc, argv, help);
    if (o) p.options = *o;
  } catch (const std::invalid_argument& e) {
    // A bad address line: said once, and the game starts with what it has.
    std::cerr << "[error] tessora: " << e.what() << "\n";
  }
  // The data folder lives in IndexedDB: read it in before anything reads a save.
  eng::BrowserFileSystem::Load([] { tessora_page_start(); });
  return 0;
}
