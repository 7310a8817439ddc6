#pragma once
#include "app/runner/HeadlessRunner.h"
#include "engine/core/Runtime.h"

namespace runner {

// What the headless runner needs from the game: its dump keys, where a drag goes, and
// where a named control is on screen. The screenshot hook is the host's own.
HeadlessRunner::Hooks GameHooks(eng::Runtime& rt);

}  // namespace runner
