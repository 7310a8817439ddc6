/*
 * Collects what a headless run knows about the player as JSON. Extend writes into the caller's
 * object, taking three values from the sibling methods and the save problem straight from
 * DataManager. Unreadable save data becomes a null entry, so the rest of the dump still gets
 * written.
 */
#include "game/player/PlayerDump.h"

#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/services/Services.h"
#include "game/player/DataManager.h"

eng::Json::Value PlayerDump::Save() {
  try {
    const std::string path = DataManager::GetPath();
    if (!eng::Files::Exists(path)) return nullptr;
    // With exceptions turned off, bad JSON comes back as a discarded value, tested below; the
    // catch is for failures such as reading the file.
    auto v = eng::Json::Value::parse(eng::Files::ReadDataFile(path, DataManager::MaxFileBytes), nullptr, false);
    if (v.is_discarded()) return nullptr;
    return v;
  } catch (const std::exception&) {
    return nullptr;
  }
}

eng::Json::Value PlayerDump::Events() {
  eng::Json::Value out = eng::Json::Value::array();
  for (const auto& e : eng::Services::Events()) {
    eng::Json::Value row = eng::Json::Value::array({e.service, e.name});
    // Analytics rows stay two long. Other rows are padded to four, with null for no value and {}
    // for no parameters, so positions stay fixed.
    if (e.service != "analytics") {
      row.push_back(e.value ? eng::Json::Value(*e.value) : eng::Json::Value(nullptr));
      row.push_back(e.parameters.is_null() ? eng::Json::Value::object() : e.parameters);
    }
    out.push_back(std::move(row));
  }
  return out;
}

int PlayerDump::Vibrations() { return eng::Device::VibrationCount(); }

void PlayerDump::Extend(eng::Json::Value& dump) {
  dump["save"] = Save();
  dump["events"] = Events();
  dump["vibrations"] = Vibrations();
  dump["saveProblem"] = DataManager::SaveProblem();
}
