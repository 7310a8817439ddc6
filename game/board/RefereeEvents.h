#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/rules/BoardCoordinate.h"

// What the referee reports as play goes on. The scene's parts (the restart control and
// the clear panel, the sounds, the tutorial, undo, analytics) subscribe when the scene is
// built, and each topic calls its listeners in the order they subscribed.
class RefereeEvents {
 public:
  template <class... Args>
  class Topic {
   public:
    void Subscribe(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
    void Publish(Args... args) const {
      for (const auto& listener : listeners_) listener(args...);
    }

   private:
    std::vector<std::function<void(Args...)>> listeners_;
  };

  // A hand card went onto `cell` showing `number`; the model has settled the move, the
  // scene has changed nothing yet.
  Topic<BoardCoordinate, int32_t> Placed;
  // A merge step shows its survivor's new number; `chained` for a step after an earlier one.
  Topic<int32_t, bool> Merged;
  // The board settled without a clear.
  Topic<> Settled;
  // The board at rest has no clearing line left (see RestartVerdict, which publishes it).
  Topic<> RestartRecommended;
  // The level was cleared: `level` the one just played, `outside` for a level from
  // outside the table (the daily), which keeps no record and sends no event.
  Topic<int32_t, bool> Cleared;
  // The stage in play is being left or built anew (continue, restart, skip, an undo).
  Topic<> LevelChanged;
};
