#pragma once
#include <string>

// The daily puzzle's record, in a file of its own beside the save ("daily" in the
// persistent data folder), written as compact JSON: the streak of days in a row whose
// puzzle was cleared, how many dailies were cleared in all, and the date of the last one.
class DailyFile {
 public:
  struct Values {
    int Streak = 0;
    int Cleared = 0;
    std::string LastCleared;  // "YYYY-MM-DD"; empty before the first clear

    // The clear of the puzzle of `date` ("YYYY-MM-DD"). A date counts once, and only
    // past the last one cleared: the streak grows when it is the day after, and starts
    // again at 1 otherwise. False when nothing changed.
    bool Clear(const std::string& date);
    // The streak as it stands on `today`: kept while its last day is today or
    // yesterday, 0 once a day was missed.
    int StreakOn(const std::string& today) const;
  };

  static std::string GetPath();
  // As the settings file: no file or an empty one gives a new record silently; a file
  // that is not a daily record gives one error line and a new record, and is kept aside
  // as "daily.corrupt" so the next save does not erase it.
  static Values Load();
  // Whole file, through a temporary and a rename; a copy of the game that found the data
  // folder taken writes nothing. A run of failures logs one error line
  // (DataManager::WriteDataFile).
  static void Save(const Values& values);
};
