#pragma once
#include <optional>

#include "engine/core/Object.h"
#include "game/player/GameData.h"

// The slot of the live player record. Reading through an empty slot throws
// eng::NullReference (which ends the step that tried, like any platform error)
// instead of touching memory that holds no record. Assigning a record keeps the
// storage, so the live record stays the same object for the run.
class LiveRecord {
 public:
  LiveRecord& operator=(const GameData& record) {
    record_ = record;
    return *this;
  }
  GameData& value() {
    if (!record_) throw eng::NullReference("no player record: no Data component has been enabled");
    return *record_;
  }
  GameData* operator->() { return &value(); }
  GameData& operator*() { return value(); }
  bool has_value() const { return record_.has_value(); }
  explicit operator bool() const { return record_.has_value(); }
  void reset() { record_.reset(); }

 private:
  std::optional<GameData> record_;
};
