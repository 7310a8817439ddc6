#include "game/player/DataManager.h"

#include <cstdlib>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformError.h"
#include "game/player/PrivateKey.h"

std::string DataManager::privateKey() {
  if (const char* env = std::getenv("TESSORA_PRIVATE_KEY"); env && *env) return env;
  return TESSORA_PRIVATE_KEY;
}

std::string DataManager::GetPath() { return eng::Files::PathCombine(eng::Files::PersistentDataPath(), "privateData"); }

std::string DataManager::DataToJson(const GameData& sd) {
  eng::Json::Value j = sd;
  return eng::Json::Dump(j);
}

GameData DataManager::JsonToData(const std::string& jsonData) {
  GameData d;
  from_json(eng::Json::ParseObject(jsonData), d);
  return d;
}

namespace {
struct SaveHold {
  bool held = false;
};
bool& SavesHeldFlag() { return eng::Platform::Current().State<SaveHold>().held; }
}  // namespace

void DataManager::HoldSaves(bool held) { SavesHeldFlag() = held; }
bool DataManager::SavesHeld() { return SavesHeldFlag(); }

void DataManager::SaveDataNonSecret(const GameData& gameData) {
  if (SavesHeldFlag()) return;
  try {
    eng::Files::WriteTextAtomic(GetPath(), DataToJson(gameData));
  } catch (const eng::PlatformError& e) {
    eng::Log::Error(std::string("player data not saved, the previous file stays: ") + e.what());
  }
}

std::string DataManager::KeepAside(const std::string& path) {
  const std::string aside = path + ".corrupt";
  try {
    eng::Files::Rename(path, aside);
  } catch (const eng::PlatformError& e) {
    return std::string("could not be kept aside (") + e.what() + ")";
  }
  return "kept aside as " + aside;
}

GameData DataManager::LoadDataNonSecret() {
  const std::string path = GetPath();
  // A process killed in the middle of a save leaves its temporary file; the save itself
  // is whole either way.
  eng::Files::RemoveStaleTemporaries(path);
  if (!eng::Files::Exists(path)) return GameData();
  std::string text;
  try {
    text = eng::Files::ReadText(path);
    if (text.empty()) return GameData();
    return JsonToData(text);
  } catch (const eng::PlatformError& e) {
    eng::Log::Error(path + " is not a save record (" + e.what() + "); " + KeepAside(path) +
                    "; starting from a new record");
    return GameData();
  }
}

void DataManager::Save(const GameData& gameData) { SaveFile(Encrypt(DataToJson(gameData))); }

GameData DataManager::Load() {
  if (!eng::Files::Exists(GetPath())) {
    eng::Log::Info("세이브 파일이 존재하지 않음.");
    return GameData();
  }
  const std::string json = Decrypt(LoadFile(GetPath()));
  eng::Log::Info(json);
  return JsonToData(json);
}

void DataManager::SaveFile(const std::string& jsonData) { eng::Files::WriteTextAtomic(GetPath(), jsonData); }

std::string DataManager::LoadFile(const std::string& path) { return eng::Files::ReadText(path); }

std::string DataManager::Encrypt(const std::string& data) { return AesCipher::ToBase64(CreateRijndaelManaged().Encrypt(data)); }

std::string DataManager::Decrypt(const std::string& data) { return CreateRijndaelManaged().Decrypt(AesCipher::FromBase64(data)); }

AesCipher DataManager::CreateRijndaelManaged() { return AesCipher(privateKey()); }
