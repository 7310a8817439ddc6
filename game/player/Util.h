#pragma once
#include <string>

#include "engine/core/Types.h"

// Every event the game sends goes through here.
class Util {
 public:
  // "level_{level}{text}" to analytics; for "_s" and "_c" also the social app event
  // "Level Started" / "Level Complete" with value 1.0 and {name: level}.
  static void SendData(int level, const std::string& text);
  // `text` as an analytics event, unchanged.
  static void SendData(const std::string& text);
  // Degrees counter-clockwise from +x, in [0, 360).
  static float GetAngle(eng::Vec2 _from, eng::Vec2 _to);
  static void ShowADInterstitial();
  static void ShowADReward();
};
