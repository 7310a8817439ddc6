#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Json.h"

// The saved player record. Field order is the order of the keys in the save file.
class GameData {
 public:
  // The day counters a player can reach: a start a day for a hundred years. A saved
  // counter beyond that is a bad value, and counting stops there.
  static constexpr int32_t MaxDayCount = 36600;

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

// Reads a save record from a JSON object (plain nlohmann::json: its members are a sorted
// map, so a file of many keys reads in n log n). Every key that is present with a value
// the game can use sets its field of `d`; a missing key leaves the field as it was, and
// so does a bad value, which is described in the result, one phrase a key, in the
// order of the record ("\"CurrentLevel\" -5 is below 0"). Integers must be whole JSON
// numbers: CurrentLevel 0 or more, the day counters 1 to MaxDayCount; the times numbers
// within float range (0 and 0.0 alike); the dates of the form YYYY-MM-DD HH:MM:SS on a
// real calendar day; the flags true or false. Other keys are ignored.
std::vector<std::string> ReadRecord(const nlohmann::json& j, GameData& d);
