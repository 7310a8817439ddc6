#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/level/LevelData.h"

// The level table of the running game: read once when the component wakes, kept for the
// whole run, and asked which record belongs to a level number.
class MapInfo : public eng::Component {
 public:
  static constexpr const char* TableResource = "LevelDesign";

  std::vector<LevelData> LevelDatas;
  int32_t LevelSelect = 1;    // debug: 1-based record the debug print shows
  bool printMapdata = false;  // debug: print that record on the next frame

  void Awake() override;
  void Update() override;

  // The record for a level number. Past the end the levels repeat: with n records,
  // n + 1 gives record 1 again, and every multiple of n above n gives record 1 too.
  // Level 0 gives record 1. Throws std::out_of_range for a negative level or an empty table.
  const LevelData& GetLevelData(int level) const;

  // Why the table could not be used ("LevelDesign: no levels", a parse error), or empty.
  // The game scene shows it; the game stays up without levels.
  const std::string& LoadError() const { return loadError_; }

  // The one error line for the record of `level` when it is unplayable (RecordCheck),
  // naming the record and its line in the table; empty for a playable one. Throws as
  // GetLevelData.
  std::string RecordError(int level) const;

 private:
  std::string loadError_;
};
