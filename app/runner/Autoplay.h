#pragma once
#include <string>

#include "app/runner/HeadlessRunner.h"
#include "game/rules/Solver.h"
#include "game/scenes/GameSetup.h"

namespace runner {

// Plays levels with the level tool's solver through real pointer drags, exactly as a
// player would, the end-of-table panel included. A level whose line does not clear as
// played is restarted once, then skipped; one the solver finds no line for is skipped at once.
class Autoplay {
 public:
  Autoplay(HeadlessRunner& runner, eng::Runtime& rt, std::string screenshotDir);
  // Plays `levels` levels from the current one; returns how many were cleared.
  int Play(int levels);
  // The solver's first line of play from this view; empty when it finds none (a line is
  // logged naming the level and why).
  static std::vector<Solver::Move> FirstSolution(const GameSetup::View& view);

 private:
  bool WaitForStage(double timeoutSeconds);
  bool WaitForSettle(double timeoutSeconds);
  enum class Outcome { Cleared, NotCleared, NoLine };
  Outcome PlayLevel();
  void Shot(const std::string& what);

  HeadlessRunner& runner_;
  eng::Runtime& rt_;
  std::string shotDir_;
  int shotCount_ = 0;
};

}  // namespace runner
