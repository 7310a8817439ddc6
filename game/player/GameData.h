#pragma once
#include <cstdint>
#include <string>

#include "engine/platform/Json.h"

// The saved player record. Field order is the order of the keys in the save file.
class GameData {
 public:
  int32_t CurrentLevel = 1;
  std::string FirstDay;
  std::string LatestDay;
  std::string LatestDataSendDay;
  int32_t ContinuousDay = 1;
  int32_t AmountPlayDay = 1;
  float AmountPlayTime = 0;
  float ContinuousTime = 0;
  bool VIBRATE = true;
  bool CurrentLevelStartDataSend = false;

  // Dates from three reads of the local clock; the last one a day back, so the first
  // start of a new record passes the once-a-day gate.
  GameData();
  GameData(int currentLevel, std::string firstday, std::string latestDay, std::string currentDay, int continuousDay,
           int amountPlayDay, float amount, float continuous, bool vibrate, bool startDataSend);
};

// The ten keys in declaration order.
void to_json(eng::Json::Value& j, const GameData& d);
// Keys that are missing keep the defaults of `d`; a key of the wrong type (or an
// integer outside int32) throws PlatformError naming the key. Floats accept 0 and 0.0.
void from_json(const eng::Json::Value& j, GameData& d);
