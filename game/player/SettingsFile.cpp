#include "game/player/SettingsFile.h"

#include <array>
#include <exception>
#include <utility>

#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "game/player/DataManager.h"

std::string SettingsFile::GetPath() {
  return eng::Files::PathCombine(eng::Files::PersistentDataPath(), "settings");
}

namespace {
using Field = bool SettingsFile::Values::*;
std::array<std::pair<const char*, Field>, 2> Keys() {
  return {{{"Sound", &SettingsFile::Values::Sound}, {"RuleShown", &SettingsFile::Values::RuleShown}}};
}
}  // namespace

SettingsFile::Values SettingsFile::Load() {
  const std::string path = GetPath();
  Values v;
  std::string reason;
  try {
    if (!eng::Files::Exists(path)) return v;
    const std::string text = eng::Files::ReadText(path);
    if (text.empty()) return v;  // as with the save: an empty file is a new one
    const eng::Json::Value j = eng::Json::Value::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) reason = "not a JSON object";
    for (auto [key, field] : Keys()) {
      if (!reason.empty() || !j.contains(key)) continue;
      if (!j[key].is_boolean())
        reason = std::string("\"") + key + "\" is not true or false";
      else
        v.*field = j[key].get<bool>();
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
  eng::Json::Value j = eng::Json::Value::object();
  for (auto [key, field] : Keys()) j[key] = values.*field;
  try {
    eng::Files::WriteTextAtomic(GetPath(), eng::Json::Dump(j));
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("cannot save the settings: ") + e.what());
  }
}
