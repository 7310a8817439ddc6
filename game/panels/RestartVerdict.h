#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Json.h"
#include "game/board/RefereeEvents.h"
#include "game/panels/SliceClock.h"
#include "game/rules/ClearingMove.h"

class StageManager;

// Whether the board that just settled is lost, asked of the hint's own search, across
// frames within the hint's own budget: the restart control pulses once the search finds
// no clearing line left, and never on a board that still clears. A level built on set-up
// moves that merge nothing often shows no hand number on its board while a plan is under
// way, so the board's look alone would send a player to Restart on the winning line.
// When the search cannot settle the board in time, that look decides: the hand played out,
// or none of its numbers on the board.
class RestartVerdict : public eng::Component {
 public:
  // Handed over when the scene is built: the board in play, and the referee's reports,
  // which the verdict listens to and adds its recommendation to.
  eng::Ref<::StageManager> Stage;
  // The clock the slices read, in milliseconds; unset: the run's own (slice_clock).
  slice_clock::Clock Clock;

  // Listens for what ends a verdict (a placement, a rebuild) and publishes its own.
  void Listen(RefereeEvents& events);
  // A board just settled without a clear: the search begins, and a first slice runs now.
  void Begin();
  void Update() override;

  // The search of the board that settled last is still going on.
  bool Deciding() const { return search_ != nullptr; }
  // {"deciding": bool, "lost": bool (the last verdict), "byTheBoard": bool (it came from
  // the board's look, the search out of budget)}
  eng::Json::Value DumpValue() const;

 private:
  void Cancel();
  void Think();

  RefereeEvents* events_ = nullptr;
  std::unique_ptr<ClearingMoveSearch> search_;
  slice_clock::Clock clock_;
  double since_ = 0;
  bool lost_ = false, byTheBoard_ = false;
};
