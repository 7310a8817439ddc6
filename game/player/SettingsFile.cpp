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
  Values v;
  std::string reason;
  try {
    if (!eng::Files::Exists(path)) return v;
    const std::string text = eng::Files::ReadText(path);
    if (text.empty()) return v;  // as with the save: an empty file is a new one
    const eng::Json::Value j = eng::Json::Value::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
      reason = "not a JSON object";
    else if (j.contains("Sound") && !j["Sound"].is_boolean())
      reason = "\"Sound\" is not true or false";
    else if (j.contains("Sound"))
      v.Sound = j["Sound"].get<bool>();
  } catch (const std::exception& e) {
    reason = e.what();
  }
  if (reason.empty()) return v;
  eng::Log::Error(path + " is not a settings file (" + reason + "); " + DataManager::KeepAside(path) +
                  "; using the defaults");
  return Values{};
}

void SettingsFile::Save(const Values& values) {
  eng::Json::Value j = eng::Json::Value::object();
  j["Sound"] = values.Sound;
  try {
    eng::Files::WriteTextAtomic(GetPath(), eng::Json::Dump(j));
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("cannot save the settings: ") + e.what());
  }
}
