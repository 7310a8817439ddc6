#pragma once
#include <string>

// The player's small settings that are not part of the save record, in a file of their
// own beside it ("settings" in the persistent data folder), written as compact JSON.
class SettingsFile {
 public:
  struct Values {
    bool Sound = true;
    bool RuleShown = false;  // the one line that puts the rule in words has been seen through
  };

  static std::string GetPath();
  // No file or an empty one: the defaults, silently; a missing key keeps its default. A file that
  // is not a settings object (or whose "Sound" or "RuleShown" is not true or false) gives one
  // error line and the defaults; it is kept
  // aside as "settings.corrupt" so the next save does not erase it.
  static Values Load();
  // Whole file, through a temporary and a rename (DataManager::WriteDataFile): a run of
  // failures logs one error line.
  static void Save(const Values& values);
};
