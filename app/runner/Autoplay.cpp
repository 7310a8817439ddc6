#include "app/runner/Autoplay.h"

#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "game/rules/Solver.h"
#include "game/SceneNames.h"
#include "game/scenes/GameSetup.h"

namespace runner {

Autoplay::Autoplay(HeadlessRunner& runner, eng::Runtime& rt, std::string screenshotDir)
    : runner_(runner), rt_(rt), shotDir_(std::move(screenshotDir)) {}

// Numbers run across the whole session, so files sort in the order taken: the first might be
// 00001-level3-move.png. The first failure empties shotDir_, which turns later calls into no-ops
// while play goes on.
void Autoplay::Shot(const std::string& what) {
  if (shotDir_.empty()) return;
  char name[64];
  std::snprintf(name, sizeof name, "/%05d-", ++shotCount_);
  try {
    runner_.Screenshot(shotDir_ + name + what + ".png");
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("autoplay: screenshot failed: ") + e.what());
    shotDir_.clear();
  }
}

namespace {
constexpr const char* kTableEndPrompt = "TableEndPrompt";
// The boot cover catches every pointer until its scene has gone.
bool Booting(eng::Runtime& rt) {
  for (eng::Scene* s : rt.LoadedScenes())
    if (s->buildIndex() == GameSetup::FirstScene()) return true;
  return false;
}
}  // namespace

bool Autoplay::WaitForStage(double timeoutSeconds) {
  const double until = rt_.clock().time + timeoutSeconds;
  while (rt_.clock().time < until) {
    auto v = GameSetup::CurrentView();
    if (v && !v->cardMoving && !v->clearPanelActive && !v->tableEndActive && !Booting(rt_)) return true;
    // After the table's last level the end-of-table panel holds the levels' new
    // beginning back; a player reads it and taps its prompt once it takes taps.
    if (v && v->tableEndActive && v->tableEndCanInput) {
      Shot("table-end");
      if (!runner_.Press(kTableEndPrompt)) {
        eng::Log::Error("autoplay: the end-of-table panel shows no prompt to tap");
        return false;
      }
      continue;
    }
    runner_.Frame();
  }
  return false;
}

// Unlike WaitForStage, an open clear panel also ends this wait, because a move that wins the level
// leaves no stage to wait for.
bool Autoplay::WaitForSettle(double timeoutSeconds) {
  const double until = rt_.clock().time + timeoutSeconds;
  while (rt_.clock().time < until) {
    auto v = GameSetup::CurrentView();
    if (v && (v->clearPanelActive || !v->cardMoving)) return true;
    runner_.Frame();
  }
  return false;
}

std::vector<Solver::Move> Autoplay::FirstSolution(const GameSetup::View& view) {
  try {
    // One line of play is all a player needs; counting every clearing sequence, or
    // walking every board for its largest number, would only cost time and memory.
    Solver::Options firstOnly;
    firstOnly.solutionCap = 1;
    firstOnly.lineOnly = true;
    Solver::Result plan = Solver::Solve(view.board, firstOnly);
    if (plan.solvable) return plan.firstSolution;
    eng::Log::Info("autoplay: level " + std::to_string(view.level) +
                   (plan.complete ? ": no line clears it" : ": no clearing line found before the state limit"));
  } catch (const std::exception& e) {
    eng::Log::Error("autoplay: level " + std::to_string(view.level) + ": " + e.what());
  }
  return {};
}

// Plays the solver's first sequence, if it has one.
Autoplay::Outcome Autoplay::PlayLevel() {
  auto v = GameSetup::CurrentView();
  if (!v) return Outcome::NotCleared;
  const std::vector<Solver::Move> plan = FirstSolution(*v);
  if (plan.empty()) return Outcome::NoLine;
  for (const Solver::Move& m : plan) {
    if (!runner_.Drag(int(m.handIndex), m.cell.x, m.cell.y)) return Outcome::NotCleared;
    if (!WaitForSettle(30)) return Outcome::NotCleared;
    Shot("level" + std::to_string(v->level) + "-move");
    auto now = GameSetup::CurrentView();
    if (now && now->clearPanelActive) return Outcome::Cleared;
  }
  auto end = GameSetup::CurrentView();
  return end && end->clearPanelActive ? Outcome::Cleared : Outcome::NotCleared;
}

int Autoplay::Play(int levels) {
  int cleared = 0;
  for (int i = 0; i < levels; ++i) {
    if (!WaitForStage(30)) {
      eng::Log::Error("autoplay: no stage to play");
      break;
    }
    const int level = GameSetup::CurrentView()->level;
    Outcome played = PlayLevel();
    // A line that did not clear as played is tried once more from the start; a start
    // with no line has none after a restart either, and its search is not run twice.
    if (played == Outcome::NotCleared) {
      eng::Log::Info("autoplay: level " + std::to_string(level) + " not cleared; restarting it");
      if (!WaitForSettle(30) || !runner_.Press(scene_names::Restart)) break;
      if (WaitForStage(30)) played = PlayLevel();
    }
    if (played != Outcome::Cleared) {
      eng::Log::Info("autoplay: level " + std::to_string(level) + " not cleared; skipping it");
      if (!WaitForSettle(30) || !runner_.Press(scene_names::SKIP)) break;
      continue;
    }
    ++cleared;
    // The panel opens for input after its show; lead on as a player would.
    const double until = rt_.clock().time + 30;
    while (rt_.clock().time < until) {
      auto v = GameSetup::CurrentView();
      if (!v || !v->clearPanelActive || v->clearPanelCanInput) break;
      runner_.Frame();
    }
    Shot("level" + std::to_string(level) + "-clear");
    runner_.Tap(GameSetup::ContinuePoint());
  }
  WaitForStage(5);
  return cleared;
}

}  // namespace runner
