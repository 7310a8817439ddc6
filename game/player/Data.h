#pragma once
#include "engine/core/Component.h"
#include "game/player/GameData.h"
#include "game/player/LiveRecord.h"

// Holds the live player record for the whole run.
class Data : public eng::Component {
 public:
  // Empty until a Data component is enabled; after that the same storage for the run
  // (a later enable loads the file again into it).
  static LiveRecord GameData;

  // Set in the scene for a designer's preview: when above 0, the first enable puts the
  // live record on this level (its start not yet sent) after loading it, so the level
  // is built and its start reported and saved as on any new level. Then back to 0.
  int startLevel = 0;

  // Loads the record, shows the vibration setting on this object's VIBRATE switch,
  // keeps this object across scene loads, and runs the day count.
  void OnEnable() override;
};
