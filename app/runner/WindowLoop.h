#pragma once
#include "app/runner/Options.h"

union SDL_Event;

namespace eng {
class Runtime;
class SdlRenderer;
}  // namespace eng

namespace runner {

// The frame rule of every window host: a frame steps the real time since the last one,
// but a stall (a window drag, a busy tab) never leaps the game ahead by more than 0.1 s;
// time the host chose to stand still since then (a sleep, frames it skipped) is time
// the game really spent, and its waits must end on time.
double FrameStep(double elapsed, double stoodStill);

// The window's main loop: pointer and window events in, a frame out whenever the
// runtime may show something new, and in between a sleep until the next event or the
// runtime's next timed wake-up. Frames never come faster than the display's rate, also
// where presents are not paced by vsync. Returns when the window closes, the game quits,
// or --quit-after has passed; prints --frame-stats then.
void RunWindowLoop(eng::Runtime& rt, eng::SdlRenderer& win, const Options& o);

// One SDL event to the runtime (pointer, touch, resize, lost picture, app pause), for
// this loop and the page's frame callback alike; `running` turns false on a quit.
void HandleWindowEvent(eng::Runtime& rt, eng::SdlRenderer& win, const Options& o, const SDL_Event& ev, bool& running);

}  // namespace runner
