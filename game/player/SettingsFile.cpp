/*
 * Loads and stores the two boolean settings as one JSON object. Both directions walk the same
 * table of key and member pointer, so they cannot disagree on a name. Reading, setting a bad file
 * aside and writing go through DataManager.
 */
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
  if (const auto j = DataManager::ReadRecordFile(path, reason)) {
    for (auto [key, field] : Keys()) {
      const auto it = j->find(key);
      if (it == j->end()) continue;
      if (!it->is_boolean()) {
        reason = std::string("\"") + key + "\" is not true or false";
        break;
      }
      v.*field = it->get<bool>();
    }
  }
  // A read that yields no object but gives no reason also returns here, with v still at its
  // defaults.
  if (reason.empty()) return v;
  eng::Log::Error(eng::Log::Path(path) + " is not a settings file (" + reason + "); " + DataManager::KeepAside(path) +
                  "; using the defaults");
  // Not v, which may be half filled: if Sound is false and RuleShown is 3, Sound comes back true.
  return Values{};
}

void SettingsFile::Save(const Values& values) {
  if (!DataManager::TakeFolder()) return;
  eng::Json::Value j = eng::Json::Value::object();
  for (auto [key, field] : Keys()) j[key] = values.*field;
  DataManager::WriteDataFile(GetPath(), eng::Json::Dump(j), "cannot save the settings: ", "the settings");
}
