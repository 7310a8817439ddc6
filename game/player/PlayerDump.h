#pragma once
#include "engine/platform/Json.h"

// The player's part of the headless dump.
class PlayerDump {
 public:
  // The save file parsed as JSON, or null when it is missing or not JSON.
  static eng::Json::Value Save();
  // Every event sent in this run, in order: ["analytics", name] or
  // ["social", name, value to sum or null, parameter table].
  static eng::Json::Value Events();
  static int Vibrations();
  // Adds "save", "events" and "vibrations" to a dump.
  static void Extend(eng::Json::Value& dump);
};
