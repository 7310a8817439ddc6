#pragma once
#include <functional>

// The clock a search that runs a slice a frame (the hint's, the daily's making) reads to
// end its slice, in milliseconds. A window reads the steady clock. A headless run, whose
// frames are a fixed step, reads one that moves on by `headlessTickMs` at each reading,
// so a script's searches take the same frames on every machine, however loaded.
namespace slice_clock {

using Clock = std::function<double()>;
Clock ForThisRun(double headlessTickMs);

}  // namespace slice_clock
