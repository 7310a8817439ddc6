#include "game/player/SettingsFile.h"

#include <exception>

#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "game/player/DataManager.h"

std::string SettingsFile::GetPath() {
  return eng::Files::PathCombine(eng::Files::PersistentDataPath(), "settings");
}

SettingsFile::Values SettingsFile::Load() {
  const std::string path = GetPath();
  // A process killed in the middle of a save leaves its temporary file, as with the save.
  // Only the copy that holds the folder clears them: another one may be writing its own.
  if (DataManager::TakeFolder()) eng::Files::RemoveStaleTemporaries(path);
  Values v;
  std::string reason;
  try {
    if (!eng::Files::Exists(path)) return v;
    const std::string text = eng::Files::ReadDataFile(path, DataManager::MaxFileBytes);
    if (text.empty()) return v;  // as with the save: an empty file is a new one
    if (const auto j = DataManager::ParseObject(text, reason)) {
      const auto it = j->find("Sound");
      if (it != j->end() && !it->is_boolean())
        reason = "\"Sound\" is not true or false";
      else if (it != j->end())
        v.Sound = it->get<bool>();
    }
  } catch (const std::exception& e) {
    reason = e.what();
  }
  if (reason.empty()) return v;
  eng::Log::Error(path + " is not a settings file (" + reason + "); " + DataManager::KeepAside(path) +
                  "; using the defaults");
  return Values{};
}

void SettingsFile::Save(const Values& values) {
  if (!DataManager::TakeFolder()) return;
  eng::Json::Value j = eng::Json::Value::object();
  j["Sound"] = values.Sound;
  try {
    eng::Files::WriteTextAtomic(GetPath(), eng::Json::Dump(j));
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("cannot save the settings: ") + e.what());
  }
}
