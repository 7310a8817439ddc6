#pragma once
#include "app/runner/GameHooks.h"
#include "app/runner/Options.h"
#include "engine/core/Runtime.h"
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
int RunWindow(const Options& o);

}  // namespace runner
