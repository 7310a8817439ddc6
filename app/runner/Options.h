#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace runner {

// Everything the command line can set, for the window build and the headless runner.
struct Options {
  bool headless = false;
  std::string script;
  std::string dataDir;
  std::string resources;
  int screenWidth = 720;
  int screenHeight = 1280;
  bool screenGiven = false;
  std::optional<eng::Rect> safeArea;
  double dt = 1.0 / 60.0;
  std::optional<unsigned> seed;
  std::string clock;
  std::string configUrl;
  std::string appVersion;
  std::string eventsUrl;
  int autoplay = 0;
  int level = 0;  // open this level instead of the saved one; 0: the saved one
  bool daily = false;  // open today's daily puzzle (the date from the clock)
  std::string screenshots;
  bool fps = false;
  std::string displayTest;  // FOLD, IPADPRO2 or CUSTOM: the safe-area preview presets
  float scale = 0;          // window: drawable pixels per unit of --screen; 0 is the desktop's own
  double quitAfter = 0;     // window: close after this many seconds (0: when the player closes it)
  std::optional<double> statsFrom;  // window: frame statistics from this second on, printed at exit
  std::string exitScreenshot;       // window: the last frame as PNG, written at exit
  // Not on the command line: false for the level tool's drawing host, which starts no
  // outside service (no version query, SDKs or event collector).
  bool outsideServices = true;
};

// The event collector's address: the command line's --events-url, else the environment's
// TESSORA_EVENTS_URL when it is set (an empty one keeps the journal), else the build's
// setting (-DTESSORA_EVENTS_URL=...; empty: the journal only).
std::string CollectorUrl(const std::string& commandLine, const char* environment, const std::string& built);
// The build's setting.
std::string BuiltCollectorUrl();

// Parses argv. On a bad command line, throws std::invalid_argument with one line
// naming the option; on --help, fills `help` and returns nullopt.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& help);

// The --safe-area rectangle, which is in --screen pixels, on a screen of w x h pixels: a
// window that shows --screen at another size (shrunk to fit the desktop, resized, or at
// --scale) scales it along. None when no --safe-area was given.
std::optional<eng::Rect> SafeAreaOnScreen(const Options& o, int w, int h);

// "720x1280" and "0,70,720,1210": shared with the script's own forms.
bool ParseSize(const std::string& text, int& w, int& h);
bool ParseRect(const std::string& text, eng::Rect& r);

}  // namespace runner
