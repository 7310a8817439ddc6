#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/runner/GameHooks.h"
#include "app/runner/Options.h"
#include "app/runner/Script.h"
#include "engine/core/Runtime.h"
#include "engine/render/SdlRenderer.h"
#include "game/scenes/GameSetup.h"

namespace runner {

// Applies the platform settings of the command line (data folder, resources, seed,
// clock, app version). Throws std::invalid_argument with one line on a setting that
// cannot be used.
void ApplyPlatformSettings(const Options& o);

// Whether the sounds played and the events sent are kept for a dump (the page keeps
// them: its dump can be asked at any time).
void KeepRecords(bool on);

// What every host (headless, window, page) makes of the command line.
GameSetup::Settings GameSettings(const Options& o);
eng::Runtime::Options RuntimeOptions(const Options& o, bool headless);

// The two ways to run: exit codes 0 on success, 1 when there is no display for a
// window, 2 for a bad script or command line.
int RunHeadless(const Options& o);
// The same with the commands given (o.script unused); `name` stands for the script in errors.
int RunHeadless(const Options& o, const std::vector<Command>& commands, const std::string& name);
int RunWindow(const Options& o);

// The game in a window: the desktop's, or the page's canvas.
struct WindowGame {
  std::unique_ptr<eng::Runtime> rt;
  eng::SdlRenderer* win = nullptr;  // owned by rt
};
struct WindowStart {
  int screenWidth = 0, screenHeight = 0;
  eng::SdlRenderer::WindowOptions window;
  bool audioAtFirstTouch = false;  // a browser starts sound only inside a gesture
  // The command line's safe area and display-test presets are in pixels of the screen
  // above, and scale with a window shown at another size (fitted to the desktop, --scale).
  bool scaleToWindow = false;
  // The safe area for the window just made; unset: the command line's.
  std::function<std::optional<eng::Rect>(eng::SdlRenderer&)> safeArea;
};
// Nothing can be drawn: the renderer's reason.
struct NoWindow : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The start-up every window host shares, once SDL's video and events are up: the device
// plays for a person, a runtime of the given screen size is drawn on demand by a window,
// the safe area is set and the first scene loads. Throws NoWindow when no renderer can
// be made.
WindowGame StartWindowGame(const Options& o, const WindowStart& start);

}  // namespace runner
