/*
 * Loads and saves the player record as plain JSON, with a second, enciphered path beside it, and
 * offers the file handling that other records of the data folder use. The plain path asks
 * TakeFolder for the folder's lock before it writes, and keeps the outcome in SaveState, from
 * which SaveProblem draws its message. Its load turns bad content into a log line and defaults,
 * while the enciphered pair lets errors reach the caller.
 */
#include "game/player/DataManager.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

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

namespace {

// The lock and the outcome of the last save, for this run.
struct SaveState {
  // Set at the first TakeFolder call, whatever its outcome, so the lock is requested once and its
  // log line appears once.
  bool folderTried = false;
  bool otherCopy = false;
  // Follows the player record alone; a failed write of another data file is counted in
  // failedWrites but does not change it.
  bool lastFailed = false;
  std::map<std::string, int> failedWrites;  // by path: writes in a row that failed, since the last that did not
};
SaveState& State() { return eng::Platform::Current().State<SaveState>(); }

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
  return out;
}

}  // namespace

std::optional<nlohmann::json> DataManager::ParseObject(const std::string& text, std::string& why) {
  // parse accepts any JSON value, so a text such as "3" parses and is then refused as a number.
  // parse_error is caught before its base class, which would otherwise take syntax errors too and
  // lose the byte offset.
  try {
    nlohmann::json j = nlohmann::json::parse(text);
    if (j.is_object()) return j;
    why = std::string("not a JSON object but ") + j.type_name();
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's own messages quote the input; the byte offset is enough.
    why = "not JSON (syntax error at byte " + std::to_string(e.byte) + ")";
  } catch (const nlohmann::json::exception&) {
    why = "not JSON (a number beyond the range of a double)";
  }
  return std::nullopt;
}

GameData DataManager::JsonToData(const std::string& jsonData) {
  std::string why;
  const auto j = ParseObject(jsonData, why);
  if (!j) throw eng::PlatformError(why);
  GameData d;
  // ReadRecord returns one complaint for each bad key. Here the first rejects the whole text,
  // where LoadDataNonSecret logs them all and keeps the good keys.
  const std::vector<std::string> bad = ReadRecord(*j, d);
  if (!bad.empty()) throw eng::PlatformError(bad.front());
  return d;
}

bool DataManager::TakeFolder() {
  SaveState& s = State();
  if (s.folderTried) return !s.otherCopy;
  s.folderTried = true;
  const std::string folder = eng::Files::PersistentDataPath();
  std::string why;
  switch (eng::Files::HoldDataFolder(why)) {
    case eng::FileSystem::Lock::Taken: break;
    case eng::FileSystem::Lock::Held:
      s.otherCopy = true;
      eng::Log::Error("another copy of the game is using the data folder " + eng::Log::Path(folder) +
                      "; this one plays without saving");
      break;
    case eng::FileSystem::Lock::Failed:
      // otherCopy stays false here, so the function returns true and saves are still attempted; a
      // later one may succeed.
      eng::Log::Error("the data folder " + eng::Log::Path(folder) + " cannot be written (" + why +
                      "); progress may not be saved");
      break;
  }
  return !s.otherCopy;
}

std::string DataManager::SaveProblem() {
  const SaveState& s = State();
  // Tested first because a copy without the folder returns from SaveDataNonSecret before
  // lastFailed is updated.
  if (s.otherCopy) return "Another copy of the game is open: not saving";
  if (s.lastFailed) return "Progress cannot be saved right now";
  return "";
}

void DataManager::SaveDataNonSecret(const GameData& gameData) {
  if (!TakeFolder()) return;
  State().lastFailed =
      !WriteDataFile(GetPath(), DataToJson(gameData), "player data not saved, the previous file stays: ", "player data");
}

bool DataManager::WriteDataFile(const std::string& path, const std::string& text, const std::string& failure,
                                const std::string& name) {
  // Counted by path, so an outage of one file neither silences nor ends that of another. A new
  // path starts at 0. Three failures in a row log once and leave 3; the next success reports those
  // 3 and sets the count back to 0.
  int& failed = State().failedWrites[path];
  try {
    eng::Files::WriteTextAtomic(path, text);
  } catch (const std::exception& e) {
    // One line an outage: a full disk would otherwise fill the log with one a level.
    if (failed++ == 0) eng::Log::Error(failure + e.what());
    return false;
  }
  if (failed > 0) eng::Log::Info(name + " saved again, after " + std::to_string(failed) + " saves that failed");
  failed = 0;
  return true;
}

std::string DataManager::KeepAside(const std::string& path) {
  // The file may be in use by the copy that holds the folder, so it is not moved. The returned
  // words are meant to be set into the caller's log line.
  if (!TakeFolder()) return "left in place (another copy of the game has the folder)";
  return eng::Files::KeepAside(path);
}

std::optional<nlohmann::json> DataManager::ReadRecordFile(const std::string& path, std::string& why) {
  // A process killed in the middle of a save leaves its temporary file; the file itself
  // is whole either way.
  if (TakeFolder()) eng::Files::RemoveStaleTemporaries(path);
  try {
    // An empty object has no keys, so callers fall through to their defaults without a complaint.
    if (!eng::Files::Exists(path)) return nlohmann::json::object();
    const std::string text = eng::Files::ReadDataFile(path, MaxFileBytes);
    if (text.empty()) return nlohmann::json::object();
    return ParseObject(text, why);
  } catch (const eng::PlatformError& e) {
    // Reading problems end up in why just as parsing problems do, so the caller has one failure
    // case to handle.
    why = e.what();
    return std::nullopt;
  }
}

GameData DataManager::LoadDataNonSecret() {
  const std::string path = GetPath();
  std::string why;
  const std::optional<nlohmann::json> j = ReadRecordFile(path, why);
  if (!j) {
    // KeepAside does its work while this message is being built; dropping it from the line would
    // leave the bad file in place for the next save to replace.
    eng::Log::Error(eng::Log::Path(path) + " is not a save record (" + why + "); " + KeepAside(path) + "; starting from a new record");
    return GameData();
  }
  GameData d;
  const std::vector<std::string> bad = ReadRecord(*j, d);
  if (!bad.empty())
    eng::Log::Error(eng::Log::Path(path) + ": " + Joined(bad) +
                    (bad.size() == 1 ? "; that key takes its default" : "; those keys take their defaults") +
                    ", the rest of the record is kept");
  return d;
}

// The record becomes JSON, then cipher bytes, then Base64 text, and is written last; a failure on
// the way leaves the existing file untouched. Load undoes the steps in reverse.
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

// Base64 is a third longer than what it carries.
std::string DataManager::LoadFile(const std::string& path) { return eng::Files::ReadDataFile(path, 2 * MaxFileBytes); }

// Cipher output is arbitrary bytes; Base64 makes it plain text for the file.
std::string DataManager::Encrypt(const std::string& data) { return AesCipher::ToBase64(CreateRijndaelManaged().Encrypt(data)); }

std::string DataManager::Decrypt(const std::string& data) { return CreateRijndaelManaged().Decrypt(AesCipher::FromBase64(data)); }

// Builds a fresh cipher for each call, so the key bytes it holds are wiped as soon as the calling
// expression ends. AesCipher cannot be copied; returning it works because the object is
// constructed directly in the caller. Throws when the pass string is shorter than 16 bytes.
AesCipher DataManager::CreateRijndaelManaged() { return AesCipher(privateKey()); }
