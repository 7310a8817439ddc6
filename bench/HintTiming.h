#pragma once
// The hint's answer time on every shipped level, shared by the desktop benchmark
// (bench_hint.cpp) and the web build's page (bench/web/HintBench.cpp), so both time the
// same boards the same way.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/BoardState.h"
#include "game/rules/Solver.h"

struct HintPosition {
  int level;  // 1-based, in table order
  BoardState board;
};

// Every board a player can ask on that is cheap to reach from the table's levels: the
// start, every board along the line the hint itself leads, and every board after any one
// first move (each distinct hand number on each free cell). `csvText` is the level table.
std::vector<HintPosition> HintPositions(const std::string& csvText);

// The level table at `path`, whole; throws std::runtime_error naming the path when unreadable.
std::string ReadLevelTable(const std::string& path);

struct HintTimes {
  std::vector<double> ms;    // per position, the call alone
  std::vector<bool> found;   // a move came back
};

using HintAnswer = std::function<std::optional<Solver::Move>(const BoardState&)>;

// Times `answer` once on each position, each call alone, on a monotonic clock.
HintTimes TimeHintPositions(const std::vector<HintPosition>& positions, const HintAnswer& answer);

struct HintFigures {
  size_t positions = 0;
  size_t noClear = 0;        // boards with no clearing line
  double medianMs = 0;
  double p99Ms = 0;
  double maxMs = 0;
  int maxLevel = 0;          // where the slowest answer was
  double maxMsMove = 0;      // slowest answer that was a move
  double maxMsNoClear = 0;   // slowest answer that was "none"
  size_t over50ms = 0;
};

HintFigures SummariseHintTimes(const std::vector<HintPosition>& positions, const HintTimes& times);
