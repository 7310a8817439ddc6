/*
 * Turns argv into one checked Options value. ParseOptions lets CLI11 fill the fields, reads the
 * --screen and --safe-area texts with ParseSize and ParseRect, then tests ranges and combinations;
 * the first failed test throws, so a returned Options has passed them all. SafeAreaOnScreen later
 * rescales the stored rectangle by the screen size kept in the same Options. CollectorUrl only
 * chooses among the three addresses it is handed and reads no environment itself.
 */
#include "app/runner/Options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

namespace runner {

// The trailing %c catches leftover text: "720x1280" fills three fields and passes, "720x1280p"
// fills four and fails, "720" fills one and fails. w and h are written only on success, so the
// caller's values survive a bad text.
bool ParseSize(const std::string& text, int& w, int& h) {
  unsigned a = 0, b = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%u%c%u%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  // %u also takes a minus sign and wraps it: "-1x5" reads as 4294967295 and is stopped by the
  // upper limit. The limit also keeps the casts to int in range.
  if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
  w = int(a);
  h = int(b);
  return true;
}

// Exactly four numbers must be read; a fifth field means text was left over. %f accepts "nan" and
// "inf", and a NaN would slip past the `< 0` test, hence the finite check. x and y may be negative
// and a zero size passes; r is untouched on failure.
bool ParseRect(const std::string& text, eng::Rect& r) {
  float v[4];
  char extra = 0;
  if (std::sscanf(text.c_str(), "%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &extra) != 4) return false;
  for (float f : v)
    if (!std::isfinite(f)) return false;
  if (v[2] < 0 || v[3] < 0) return false;
  r = eng::Rect(v[0], v[1], v[2], v[3]);
  return true;
}

std::string CollectorUrl(const std::string& commandLine, const char* environment, const std::string& built) {
  if (!commandLine.empty()) return commandLine;
  // Tests for null, not for empty: a variable set to "" is returned as it is and hides the build's
  // address.
  if (environment) return environment;
  return built;
}

#ifndef TESSORA_BUILT_EVENTS_URL
// Without a definition from the build, CollectorUrl's last choice is an empty address.
#define TESSORA_BUILT_EVENTS_URL ""
#endif
std::string BuiltCollectorUrl() { return TESSORA_BUILT_EVENTS_URL; }

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& help) {
  Options o;
  CLI::App app{"Tessora: drag numbered cards onto the board; equal neighbours merge."};
  // The last of a repeated option wins, so a wrapper's defaults (scripts/play gives
  // --resources) can be overridden on the command line.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Taken as text and parsed after app.parse, so a malformed value gets the messages below, with
  // the typed text quoted.
  std::string screen, safeArea;
  unsigned seed = 0;
  app.add_flag("--headless", o.headless, "run without a window at a fixed step");
  app.add_option("--script", o.script, "headless: the script to play");
  // The option pointer is kept because the string alone cannot tell an empty --data-dir from one
  // that was not given.
  auto* dataDirOpt = app.add_option("--data-dir", o.dataDir, "persistent data folder (save file, event journal)");
  app.add_option("--resources", o.resources, "resource folder (LevelDesign.csv)");
  app.add_option("--screen", screen, "screen size in pixels, WxH (default 720x1280)");
  app.add_option("--safe-area", safeArea, "safe area in --screen pixels, X,Y,W,H, origin bottom left");
  app.add_option("--dt", o.dt, "headless frame step in seconds (default 1/60)");
  auto* seedOpt = app.add_option("--seed", seed, "seed of the shared random generator");
  app.add_option("--clock", o.clock, "local clock start, \"YYYY-MM-DD HH:MM:SS\"");
  app.add_option("--config-url", o.configUrl, "base address of the configuration server");
  app.add_option("--app-version", o.appVersion, "installed app version to report");
  app.add_option("--events-url", o.eventsUrl, "send analytics events to this collector");
  app.add_option("--autoplay", o.autoplay, "headless: play N levels with the solver");
  app.add_option("--level", o.level, "open level N; the save moves on to it as on any new level");
  app.add_flag("--daily", o.daily, "open today's daily puzzle (the date from the clock, or --clock)");
  app.add_option("--screenshots", o.screenshots, "autoplay: write a PNG per move into DIR");
  app.add_flag("--fps", o.fps, "show the frame time and rate");
  app.add_option("--display-test", o.displayTest, "preview a safe-area preset: FOLD, IPADPRO2 or CUSTOM")
      ->check(CLI::IsMember({"FOLD", "IPADPRO2", "CUSTOM"}));
  app.add_option("--scale", o.scale, "window: pixels per unit of --screen (e.g. 2 on a high-density screen)");
  app.add_option("--quit-after", o.quitAfter, "window: close after SECONDS (measurements, tests)");
  auto* statsOpt = app.add_option("--frame-stats", o.statsFrom,
                                  "window: at exit, print frames stepped and drawn and CPU seconds from SECONDS on");
  app.add_option("--exit-screenshot", o.exitScreenshot, "window: write the last frame as PNG at exit");
  try {
    // Must stand before the ParseError handler: CallForHelp derives from ParseError, so in the
    // other order --help would be reported as a bad command line.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    help = app.help();
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    // The library's words carry the command line's as they were typed.
    throw std::invalid_argument(eng::Log::Escaped(e.what(), 300));
  }
  if (!screen.empty()) {
    if (!ParseSize(screen, o.screenWidth, o.screenHeight))
      throw std::invalid_argument("--screen: " + eng::Log::Quoted(screen) + " is not WxH (e.g. 1080x1920)");
    // Set only here, so a typed --screen 720x1280 can be told from the same default size.
    o.screenGiven = true;
  }
  if (!safeArea.empty()) {
    eng::Rect r;
    if (!ParseRect(safeArea, r)) throw std::invalid_argument("--safe-area: " + eng::Log::Quoted(safeArea) + " is not X,Y,W,H");
    o.safeArea = r;
  }
  // Whether the option was given decides, not its value, so --seed 0 is kept apart from no seed.
  if (*seedOpt) o.seed = seed;
  // An empty value would quietly fall back to the shared default folder.
  if (*dataDirOpt && o.dataDir.empty()) throw std::invalid_argument("--data-dir: the folder name is empty");
  // Below a microsecond a step no longer moves the clock's seconds, and waits count frames
  // past any number.
  if (!(o.dt >= 1e-6 && o.dt <= 1))
    throw std::invalid_argument("--dt: a frame step must be from 0.000001 to 1 second");
  if (!o.clock.empty() && !eng::Clock::TryParse(o.clock))
    throw std::invalid_argument("--clock: " + eng::Log::Quoted(o.clock) + " is not \"YYYY-MM-DD HH:MM:SS\"");
  if (o.level < 0) throw std::invalid_argument("--level: a level is 1 or more");
  // A negated range also refuses NaN, which fails every comparison; `o.scale < 0 || o.scale > 8`
  // would let it through. The tests of --dt, --quit-after and --frame-stats have the same form.
  if (!(o.scale >= 0 && o.scale <= 8)) throw std::invalid_argument("--scale: a scale must be from 0 (the desktop's own) to 8");
  if (!(o.quitAfter >= 0)) throw std::invalid_argument("--quit-after: seconds cannot be negative");
  // The option is tested first because statsFrom is empty without it and must not be dereferenced
  // then.
  if (*statsOpt && !(*o.statsFrom >= 0)) throw std::invalid_argument("--frame-stats: seconds cannot be negative");
  if (o.autoplay < 0) throw std::invalid_argument("--autoplay: the number of levels cannot be negative");
  if (o.headless && o.script.empty() && o.autoplay == 0)
    throw std::invalid_argument("--headless needs --script FILE or --autoplay N");
  if (o.headless) {
    // Picks the first window option that differs from its default, to name it in the error.
    // --scale 0 and --quit-after 0 equal their defaults and pass, while --frame-stats 0 is caught
    // because its optional is set.
    const char* windowOnly = o.scale > 0                 ? "--scale"
                             : o.quitAfter > 0           ? "--quit-after"
                             : o.statsFrom               ? "--frame-stats"
                             : !o.exitScreenshot.empty() ? "--exit-screenshot"
                                                         : nullptr;
    if (windowOnly) throw std::invalid_argument(std::string(windowOnly) + " is for the window; headless runs use --screen and screenshot");
  }
  if (!o.headless && (!o.script.empty() || o.autoplay > 0))
    throw std::invalid_argument("--script and --autoplay run headless: add --headless");
  return o;
}

// Each axis scales by itself: 0,70,720,1210 given for a 720x1280 screen becomes 0,35,360,605 on a
// 360x640 one.
std::optional<eng::Rect> SafeAreaOnScreen(const Options& o, int w, int h) {
  if (!o.safeArea) return std::nullopt;
  const eng::Rect r = *o.safeArea;
  // Guards the divisions below; without a usable --screen size the rectangle is returned unscaled.
  if (o.screenWidth <= 0 || o.screenHeight <= 0) return r;
  const float sx = float(w) / float(o.screenWidth), sy = float(h) / float(o.screenHeight);
  return eng::Rect(r.x * sx, r.y * sy, r.width * sx, r.height * sy);
}

}  // namespace runner
