#pragma once
#include <optional>
#include <string>

// One record for the studio's server per level attempt, sent when the attempt ends:
// the level (0 for the daily, which carries its date), how it ended, its seconds of
// play and its placements, undos and hints. It rides beside the analytics events, which
// alone cannot tell a skip from a player who left.
//
// An attempt begins when a stage is built and ends at the first of: the clear
// ("cleared"), a restart ("restarted"), a skip ("skipped"), leaving a level for the
// daily ("daily"), leaving the daily for the levels or the game ending ("quit").
class AttemptLog {
 public:
  // The stage of `level` (or of the daily of `dailyDate`, "YYYY-MM-DD") is built. A
  // rebuild of the stage in play keeps its attempt going; another stage ends it.
  static void Begin(int level, const std::string& dailyDate = "");
  static void Placed();
  static void Undone();
  static void Hinted();
  // Sends the attempt in play, if any, as ended `how`.
  static void End(const char* how);
  static bool Open();
  static void Reset();  // tests: no attempt in play
};
