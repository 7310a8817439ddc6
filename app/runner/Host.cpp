/*
 * Starts the game from parsed options, either headless or in an SDL window. Both ways build a
 * runtime, settle its safe area, register the game's scenes and load the first one. The headless
 * way then steps it through the autoplayer and the script's commands, while the window way hands
 * it to the window loop. Process-wide settings are made separately by ApplyPlatformSettings. The
 * run functions return 0 on success, 2 for a script that cannot be read, parsed or carried out,
 * and 1 when no window can be opened.
 */
#include "app/runner/Host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "app/runner/Autoplay.h"
#include "app/runner/GameHooks.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/Script.h"
#include "app/runner/WindowLoop.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformError.h"
#include "engine/platform/Random.h"
#include "engine/platform/Resources.h"
#include "engine/render/SdlRenderer.h"
#include "engine/services/Services.h"
#include "game/level/TableVersion.h"
#include "game/scenes/GameSetup.h"
#include "game/version/VersionChecker.h"

namespace runner {

void ApplyPlatformSettings(const Options& o) {
  if (!o.resources.empty()) eng::Resources::SetRoot(o.resources);
  if (!o.dataDir.empty()) {
    try {
      eng::Files::SetPersistentDataPath(o.dataDir);
    } catch (const eng::PlatformError& e) {
      // Rethrown with the option's name in front, so the message tells which argument was refused.
      throw std::invalid_argument(std::string("--data-dir: ") + e.what());
    }
  }
  // Tests whether a seed was given, not its value, so a seed of 0 still counts.
  if (o.seed) eng::Random::Seed(*o.seed);
  if (!o.clock.empty()) eng::Clock::SetFixedStart(o.clock);
  if (!o.appVersion.empty()) eng::Device::SetAppVersion(o.appVersion);
  if (o.outsideServices)
    eng::Services::Configure(CollectorUrl(o.eventsUrl, std::getenv("TESSORA_EVENTS_URL"), BuiltCollectorUrl()));
  else
    eng::Services::UseJournal();
  // Comes after SetRoot, so the version is taken with the chosen resources in place.
  eng::Services::SetTableVersion(TableVersion::OfResources());
  if (!o.configUrl.empty()) VersionChecker::ConfigBase(o.configUrl);
}

void KeepRecords(bool on) {
  eng::Audio::KeepPlayed(on);
  eng::Services::KeepEvents(on);
}

GameSetup::Settings GameSettings(const Options& o) {
  GameSetup::Settings s;
  s.fps = o.fps;
  s.startLevel = o.level;
  s.daily = o.daily;
  s.outsideServices = o.outsideServices;
  // The match is exact, case included; other text leaves the default of Settings.
  if (o.displayTest == "FOLD") s.displayTest = CustomSafearea::phone::FOLD;
  if (o.displayTest == "IPADPRO2") s.displayTest = CustomSafearea::phone::IPADPRO2;
  if (o.displayTest == "CUSTOM") s.displayTest = CustomSafearea::phone::CUSTOM;
  return s;
}

eng::Runtime::Options RuntimeOptions(const Options& o, bool headless) {
  eng::Runtime::Options r;
  r.headless = headless;
  r.screenWidth = o.screenWidth;
  r.screenHeight = o.screenHeight;
  return r;
}

// The whole script is read and parsed before a runtime exists, so a syntax error on its last line
// stops the run before anything is played. With no script the command list stays empty.
int RunHeadless(const Options& o) {
  std::vector<Command> commands;
  std::string scriptName = o.script;
  if (!o.script.empty()) {
    std::string text;
    try {
      text = eng::Files::ReadText(o.script);
    } catch (const eng::PlatformError& e) {
      std::cerr << "tessora: script: " << e.what() << "\n";
      return 2;
    }
    try {
      commands = ParseScript(text, scriptName);
    } catch (const ScriptError& e) {
      std::cerr << "tessora: " << e.what() << "\n";
      return 2;
    }
  }
  return RunHeadless(o, commands, scriptName);
}

int RunHeadless(const Options& o, const std::vector<Command>& commands, const std::string& scriptName) {
  eng::Device::Headless(true);
  // The sounds and events of a run are kept for the dump only; a run that never dumps
  // plays on in constant memory.
  KeepRecords(std::any_of(commands.begin(), commands.end(), [](const Command& c) { return c.kind == Command::Kind::Dump; }));
  eng::Runtime rt(RuntimeOptions(o, true));
  if (o.safeArea) rt.SetSafeArea(*o.safeArea);
  // Frame clears this before each step; here it also covers the scene loading ahead of the first
  // one.
  rt.renderThisFrame = false;

  GameSetup::RegisterScenes(rt, GameSettings(o));
  rt.LoadScene(GameSetup::FirstScene());

  HeadlessRunner::Hooks hooks = GameHooks(rt);
  // The off-screen renderer is made at the first screenshot: a run that takes none never
  // pays for SDL's video or a frame-sized surface.
  eng::SdlRenderer* shots = nullptr;
  // The runtime owns the renderer once it is set, and shots only borrows it, which is why the
  // pointer is taken before the move. The lambda holds rt and shots by reference; both are
  // declared before the runner, so they outlive it.
  hooks.screenshot = [&rt, &shots](const std::string& path) {
    if (!shots) {
      auto renderer = eng::SdlRenderer::CreateOffscreen(rt);
      shots = renderer.get();
      rt.SetRenderer(std::move(renderer));
    }
    // Frames run undrawn, so the picture has to be drawn here before it is saved.
    rt.RenderNow();
    shots->SaveScreenshot(path);
  };
  HeadlessRunner runner(rt, o.dt, std::cout, std::move(hooks), scriptName);
  try {
    if (o.autoplay > 0) {
      if (!o.screenshots.empty()) {
        std::error_code ec;
        // The error code form does not throw when the folder cannot be made. The first shot then
        // fails instead, and the autoplayer logs that and plays on without pictures.
        std::filesystem::create_directories(o.screenshots, ec);
      }
      Autoplay player(runner, rt, o.screenshots);
      // The script starts from wherever autoplay left the game. Levels left uncleared are only
      // logged and do not change the exit status.
      const int cleared = player.Play(o.autoplay);
      eng::Log::Info("autoplay: cleared " + std::to_string(cleared) + " of " + std::to_string(o.autoplay) + " levels");
    }
    runner.Run(commands);
  } catch (const ScriptError& e) {
    std::cerr << "tessora: " << e.what() << "\n";
    return 2;
  }
  return 0;
}

int RunWindow(const Options& o) {
  // SDL falls back to drivers that draw nowhere when there is no display; a window
  // on them would run unseen, so they count as no display.
#if defined(__linux__)
  const char* sdlDriver = std::getenv("SDL_VIDEODRIVER");
  // A driver named in SDL_VIDEODRIVER counts even with no display variable set, but an empty value
  // does not. The driver SDL really picked is checked below.
  const bool anyDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || (sdlDriver && *sdlDriver);
#else
  const bool anyDisplay = true;
#endif
  const bool up = anyDisplay && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  // SDL gives null when no driver is active, and a std::string must not be built from null.
  const std::string driver = up && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!up || driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev" ||
      SDL_GetNumVideoDisplays() < 1) {
    std::cerr << "tessora: no display to open a window on; play headless instead: tessora --headless --script FILE\n";
    SDL_Quit();
    return 1;
  }
  // Started apart from video with its result ignored, so a machine without haptics still gets its
  // window.
  SDL_InitSubSystem(SDL_INIT_HAPTIC);
  KeepRecords(false);  // a window has no dump (the page's has, and keeps them)
  WindowStart start;
  // A phone-shaped window that fits a desktop screen.
  start.screenWidth = o.screenGiven ? o.screenWidth : 540;
  start.screenHeight = o.screenGiven ? o.screenHeight : 960;
  start.window.scale = o.scale;
  start.scaleToWindow = true;
  // The loop refits the safe area on a resize, in the same screen's pixels.
  Options sized = o;
  sized.screenWidth = start.screenWidth;
  sized.screenHeight = start.screenHeight;
  start.window.readableFrame = !o.exitScreenshot.empty();  // else never a frame texture, whatever the window keeps
  int status = 0;
  {
    // Lives in its own block so the runtime and its renderer are destroyed at the closing brace;
    // in the outer scope they would outlast SDL_Quit.
    WindowGame game;
    try {
      game = StartWindowGame(o, start);
    } catch (const NoWindow& e) {
      std::cerr << "tessora: cannot open a window (" << e.what()
                << "); play headless instead: tessora --headless --script FILE\n";
      status = 1;
    }
    // After NoWindow the assignment never took place, so rt is still null and the loop is skipped.
    if (game.rt) RunWindowLoop(*game.rt, *game.win, sized);
  }
  // The window and the sound device go before SDL does.
  eng::Audio::Reset();
  SDL_Quit();
  return status;
}

WindowGame StartWindowGame(const Options& o, const WindowStart& start) {
  eng::Device::Headless(false);
  // Headless runs never open one; a window opens it once its first frame is up.
  eng::Audio::UseDevice(start.audioAtFirstTouch ? eng::Audio::Opening::AtFirstTouch
                                                : eng::Audio::Opening::AfterFirstFrame);
  Options sized = o;
  sized.screenWidth = start.screenWidth;
  sized.screenHeight = start.screenHeight;
  WindowGame game;
  game.rt = std::make_unique<eng::Runtime>(RuntimeOptions(sized, false));
  try {
    auto r = eng::SdlRenderer::CreateWindowed(*game.rt, start.window);
    // A borrowed pointer, good only while the runtime that owns the renderer lives.
    game.win = r.get();
    game.rt->SetRenderer(std::move(r));
  } catch (const std::exception& e) {
    // Failures of the renderer get their own type, so the caller can tell them from errors in
    // loading the game.
    throw NoWindow(e.what());
  }
  GameSetup::Settings settings = GameSettings(o);
  std::optional<eng::Rect> safe = o.safeArea;
  if (start.scaleToWindow) {
    // Uses the size the runtime reports now that the window exists, which may differ from the one
    // asked for in sized.
    safe = SafeAreaOnScreen(sized, game.rt->ScreenWidth(), game.rt->ScreenHeight());
    settings.displayTestScreen = {float(sized.screenWidth), float(sized.screenHeight)};
  }
  // The last source wins: a host's own safeArea function replaces the scaled area, which replaced
  // the one in the options. It is settled before the scenes are registered, so they load with it
  // in place.
  if (start.safeArea) safe = start.safeArea(*game.win);
  if (safe) game.rt->SetSafeArea(*safe);
  GameSetup::RegisterScenes(*game.rt, settings);
  game.rt->LoadScene(GameSetup::FirstScene());
  game.rt->drawOnDemand = true;
  return game;
}

}  // namespace runner
