/*
 * Runs one search over the settled board, a slice per frame, and turns its end into a lost flag
 * and a RestartRecommended event. Begin drops the previous search and runs the first slice itself,
 * then Update carries on while search_ is set. A placement or a level change cancels both the
 * search and the verdict.
 */
#include "game/panels/RestartVerdict.h"

#include <exception>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "game/board/StageManager.h"
#include "game/panels/Hint.h"
#include "game/rules/Rules.h"

void RestartVerdict::Listen(RefereeEvents& events) {
  events_ = &events;
  events.Placed.Subscribe([self = eng::Ref<RestartVerdict>(this)](BoardCoordinate, int32_t) {
    if (self) self->Cancel();
  });
  events.LevelChanged.Subscribe([self = eng::Ref<RestartVerdict>(this)] {
    if (self) self->Cancel();
  });
}

void RestartVerdict::Begin() {
  Cancel();
  StageManager* stage = Stage.get();
  if (!stage || !stage->HasStage()) return;
  try {
    search_ = std::make_unique<ClearingMoveSearch>(stage->Board(), Hint::StateLimit);
  } catch (const std::exception& e) {
    // A board the search cannot take is judged by its look.
    eng::Log::Error(std::string("restart: ") + e.what());
    byTheBoard_ = true;
    lost_ = Rules::IsRestartRecommended(stage->Board());
    if (lost_ && events_) events_->RestartRecommended.Publish();
    return;
  }
  clock_ = Clock ? Clock : slice_clock::ForThisRun(Hint::HeadlessTickMs);
  // Set once per board, so the 8 seconds of ThinkSeconds cover all its slices together.
  since_ = eng::Time::time();
  // Most boards are settled in this first slice, in the frame the board came to rest.
  Think();
}

void RestartVerdict::Cancel() {
  search_.reset();
  lost_ = byTheBoard_ = false;
}

void RestartVerdict::Update() {
  if (search_) Think();
}

void RestartVerdict::Think() {
  using Status = ClearingMoveSearch::Status;
  const Status status = Hint::SliceWithin(*search_, clock_, since_);
  if (status == Status::Searching) {
    eng::RT().RequestFrame();
    return;
  }
  // Released before the publish below, so Deciding() is already false for the listeners and Update
  // starts no further slice.
  search_.reset();
  byTheBoard_ = status == Status::GaveUp;
  lost_ = status == Status::NoClear;
  if (byTheBoard_) {
    StageManager* stage = Stage.get();
    // With no stage left to look at, the board is not called lost.
    lost_ = stage && stage->HasStage() && Rules::IsRestartRecommended(stage->Board());
  }
  if (lost_ && events_) events_->RestartRecommended.Publish();
}

eng::Json::Value RestartVerdict::DumpValue() const {
  return {{"deciding", Deciding()}, {"lost", lost_}, {"byTheBoard", byTheBoard_}};
}
