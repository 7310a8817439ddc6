// The hint's answer time in a browser: NextClearingMove on the same boards as the desktop
// benchmark (bench/HintTiming.h), each call alone, timed by the page's clock
// (performance.now). The figures are one line of JSON after "hint-bench "; the page
// (web/hint-bench-shell.html) keeps it in window.hintBench for web/bench.mjs.
#include <cstdio>
#include <exception>
#include <string>

#include "bench/HintTiming.h"
#include "game/rules/ClearingMove.h"

int main() {
  try {
    const std::vector<HintPosition> positions = HintPositions(ReadLevelTable("/resources/LevelDesign.csv"));
    const HintTimes times = TimeHintPositions(positions, [](const BoardState& b) { return NextClearingMove(b); });
    const HintFigures f = SummariseHintTimes(positions, times);
    double total = 0;
    for (double v : times.ms) total += v;
    std::printf(
        "hint-bench {\"positions\":%zu,\"noClear\":%zu,\"medianMs\":%.6f,\"p99Ms\":%.6f,\"maxMs\":%.6f,"
        "\"maxLevel\":%d,\"maxMsMove\":%.6f,\"maxMsNoClear\":%.6f,\"over50ms\":%zu,\"totalMs\":%.3f}\n",
        f.positions, f.noClear, f.medianMs, f.p99Ms, f.maxMs, f.maxLevel, f.maxMsMove, f.maxMsNoClear,
        f.over50ms, total);
  } catch (const std::exception& e) {
    std::printf("hint-bench {\"error\":\"%s\"}\n", e.what());
    return 1;
  }
  return 0;
}
