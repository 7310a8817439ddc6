/*
 * Turns script commands and direct calls into fixed steps of a runtime. Pointer methods queue an
 * event and then run a frame, drags and presses are built from those, and Execute maps each parsed
 * command to one of them, turning a refusal into a ScriptError with its line. Screen positions
 * come from the hooks, so no layout is worked out here. Dump gathers the runtime's state as JSON.
 */
#include "app/runner/HeadlessRunner.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <string>
#include <thread>

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebClient.h"

namespace runner {

using eng::PointerEvent;

HeadlessRunner::HeadlessRunner(eng::Runtime& rt, double dt, std::ostream& out, Hooks hooks, std::string scriptName)
    : rt_(rt), dt_(dt), out_(out), hooks_(std::move(hooks)), scriptName_(std::move(scriptName)) {}

// The flag is cleared again before each step, so a frame holds drawing off whatever set it in
// between.
void HeadlessRunner::Frame() {
  rt_.renderThisFrame = false;
  rt_.Step(dt_);
}

void HeadlessRunner::Frames(long n) {
  for (long i = 0; i < n; ++i) Frame();
}

// With a step of 0.02, 0.05 seconds gives ceil(2.499999) = 3 frames and 0.04 gives 2. The 1e-6
// keeps a quotient that rounding left just above 2 from costing a third frame.
void HeadlessRunner::Wait(double seconds) {
  // The frames whose summed steps first reach the time, as a timed wait would see it;
  // worked out in double, where a count past a long's range has a meaning.
  const double n = std::ceil(seconds / dt_ - 1e-6);
  // Written as a negation so that NaN returns here too, along with zero and negative times.
  if (!(n > 0)) return;
  Frames(n < double(LONG_MAX / 2) ? long(n) : LONG_MAX / 2);
}

void HeadlessRunner::Replies() {
  // A client that was never made has sent nothing, so there is nothing to wait for.
  auto* web = eng::Platform::Current().InstanceIfMade<eng::WebClient>();
  if (!web) return;
  // Measured on the steady clock because the runtime's own clock stands still while no frame runs.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(RepliesSeconds);
  for (web->Poll(); web->Pending() > 0; web->Poll()) {
    if (std::chrono::steady_clock::now() >= until) {
      eng::Log::Info("replies: " + std::to_string(web->Pending()) + " web requests still waiting; the script goes on");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void HeadlessRunner::Down(eng::Vec2 p) {
  rt_.input().Push({PointerEvent::Type::Down, p, 0, true});
  Frame();
}

void HeadlessRunner::Move(eng::Vec2 p) {
  rt_.input().Push({PointerEvent::Type::Move, p, 0, true});
  Frame();
}

void HeadlessRunner::Up(eng::Vec2 p) {
  rt_.input().Push({PointerEvent::Type::Up, p, 0, true});
  Frame();
}

void HeadlessRunner::Tap(eng::Vec2 p) {
  Down(p);
  Up(p);
}

// Both refusals come before the first event, so a failed drag leaves no finger down. A full one
// takes 1 + 6 + 3 + 1 = 11 frames.
bool HeadlessRunner::Drag(int handIndex, int x, int y) {
  if (!hooks_.dragPoints) return false;
  auto pts = hooks_.dragPoints(handIndex, x, y);
  if (!pts) return false;
  const auto [from, to] = *pts;
  Down(from);
  // A few steps on the way, as a finger would move, so contacts begin and end.
  constexpr int kSteps = 6;
  // Starts at 1 because Down already covered the origin: from x = 100 to 160 the moves go to 110,
  // 120 and so on up to 160.
  for (int i = 1; i <= kSteps; ++i) {
    const float t = float(i) / kSteps;
    Move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  // The finger rests at the target, still down, before it lifts.
  Frames(3);
  Up(to);
  return true;
}

bool HeadlessRunner::Press(const std::string& controlName) {
  std::optional<eng::Vec2> p = hooks_.controlCenter ? hooks_.controlCenter(controlName) : std::nullopt;
  if (!p) return false;
  Tap(*p);
  return true;
}

void HeadlessRunner::Screenshot(const std::string& path) {
  if (!hooks_.screenshot) throw std::runtime_error("screenshots are not available");
  hooks_.screenshot(path);
}

nlohmann::ordered_json HeadlessRunner::Dump() { return Dump(rt_, hooks_); }

nlohmann::ordered_json HeadlessRunner::Dump(eng::Runtime& rt, const Hooks& hooks) {
  nlohmann::ordered_json d;
  d["frame"] = rt.clock().frameCount;
  d["time"] = rt.clock().time;
  auto scenes = nlohmann::ordered_json::array();
  for (eng::Scene* s : rt.LoadedScenes()) scenes.push_back(s->name());
  d["scene"] = scenes;
  // The JSON keeps insertion order, so the game's keys land between the scene list and the drawing
  // state. The log is read last and so holds lines written while the dump is built.
  if (hooks.extendDump) hooks.extendDump(d);
  // Drawing on demand, as a window would see it after the last frame: did that frame
  // change the picture, and when would the runtime next need a frame (null: only on an
  // outside event).
  const double next = rt.SecondsUntilNextFrame();
  nlohmann::ordered_json drawing;
  drawing["changed"] = rt.PictureChangedLastFrame();
  drawing["nextFrameIn"] = std::isinf(next) ? nlohmann::ordered_json() : nlohmann::ordered_json(next);
  drawing["drawn"] = rt.FramesDrawn();
  d["drawing"] = drawing;
  auto log = nlohmann::ordered_json::array();
  for (auto& l : eng::Log::Take()) log.push_back(l.text);
  d["log"] = log;
  return d;
}

void HeadlessRunner::Run(const std::vector<Command>& commands) {
  for (const Command& c : commands) Execute(c);
}

// Numbers are read by position with no count check, so a command must carry as many as its kind
// reads, from none up to four for SafeArea.
void HeadlessRunner::Execute(const Command& c) {
  auto fail = [&](const std::string& why) {
    throw ScriptError(eng::Log::Path(scriptName_) + ": line " + std::to_string(c.line) + ": " + why);
  };
  const auto& n = c.numbers;
  using K = Command::Kind;
  switch (c.kind) {
    case K::Wait: Wait(n[0]); break;
    case K::Replies: Replies(); break;
    case K::Frames: Frames(long(n[0])); break;
    case K::Down: Down({float(n[0]), float(n[1])}); break;
    case K::Move: Move({float(n[0]), float(n[1])}); break;
    case K::Up: Up({float(n[0]), float(n[1])}); break;
    case K::Tap: Tap({float(n[0]), float(n[1])}); break;
    case K::Drag:
      if (!Drag(int(n[0]), int(n[1]), int(n[2])))
        fail("no hand card " + std::to_string(int(n[0])) + " or no board cell (" + std::to_string(int(n[1])) + ", " +
             std::to_string(int(n[2])) + ")");
      break;
    case K::Press:
      if (!Press(c.text)) fail("no control named " + eng::Log::Quoted(c.text) + " on screen");
      break;
    case K::Screen: rt_.SetScreen(int(n[0]), int(n[1])); break;
    case K::SafeArea: rt_.SetSafeArea(eng::Rect(float(n[0]), float(n[1]), float(n[2]), float(n[3]))); break;
    case K::Dump:
      // Log lines may carry bytes of a broken input; never let them stop the dump.
      out_ << Dump().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n' << std::flush;
      break;
    case K::Screenshot:
      // Checked ahead of the try, so that a missing hook is not reported with the "screenshot
      // failed" prefix.
      if (!hooks_.screenshot) fail("screenshots are not available");
      try {
        Screenshot(c.text);
      } catch (const std::exception& e) {
        fail(std::string("screenshot failed: ") + e.what());
      }
      break;
  }
}

}  // namespace runner
