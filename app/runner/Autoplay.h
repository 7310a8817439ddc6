#pragma once
#include <string>

#include "app/runner/HeadlessRunner.h"
#include "game/rules/Solver.h"
#include "game/scenes/GameSetup.h"

namespace runner {

// Plays levels with the level tool's solver through real pointer drags, exactly as a
// player would, the end-of-table panel included. A level the solver cannot clear is
// restarted once and then skipped.
class Autoplay {
 public:
  Autoplay(HeadlessRunner& runner, eng::Runtime& rt, std::string screenshotDir);
  // Plays `levels` levels from the current one; returns how many were cleared.
  int Play(int levels);
  // The solver's first line of play from this view; empty when it finds none (an
  // error is logged naming the level).
  static std::vector<Solver::Move> FirstSolution(const GameSetup::View& view);

 private:
  bool WaitForStage(double timeoutSeconds);
  bool WaitForSettle(double timeoutSeconds);
  bool PlayLevel();
  void Shot(const std::string& what);

  HeadlessRunner& runner_;
  eng::Runtime& rt_;
  std::string shotDir_;
  int shotCount_ = 0;
};

}  // namespace runner
