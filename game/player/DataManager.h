#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/player/AesCipher.h"
#include "game/player/GameData.h"

// Moves the player record between memory and the file "privateData" in the
// persistent data folder. Used only through its class-wide operations.
class DataManager : public eng::Component {
 public:
  // The pass string of the enciphered pair: the TESSORA_PRIVATE_KEY environment
  // variable when set and not empty, else the build's setting. Never logged.
  static std::string privateKey();

  static std::string GetPath();

  // A save file, or a settings file, is read only up to this size; a record is a few
  // hundred bytes, and a file beyond this is not one the game wrote.
  static constexpr size_t MaxFileBytes = 64 * 1024;

  // Compact JSON, replaced as a whole through a temporary file and a rename, so a
  // crash or a full disk leaves either the old or the new file. A failure keeps the old
  // file; the first of a run of failures logs one error line, the save that ends it one
  // line more; the game goes on, and SaveProblem says so until a save succeeds again. A copy of the game that found the data folder taken by
  // another writes nothing.
  static void SaveDataNonSecret(const GameData& gameData);
  // Writes a data file of the folder whole (Files::WriteTextAtomic). The first failure of
  // a run of them logs `failure` and the reason, the write that ends the run one line
  // naming `name`; the writes between log nothing. False when this one failed.
  static bool WriteDataFile(const std::string& path, const std::string& text, const std::string& failure,
                            const std::string& name);
  // No file or an empty one: a new record. A file that cannot be read (not a regular
  // file, over MaxFileBytes, not a JSON object) is kept aside with one error line and a
  // new record comes back. In a JSON object every key with a good value is kept; a
  // missing key takes its default, and so does a bad value, named with its file in one
  // error line. The first load of a run takes the data folder's lock (TakeFolder).
  static GameData LoadDataNonSecret();
  // Files::KeepAside, by the copy that holds the folder only.
  static std::string KeepAside(const std::string& path);

  // One copy of the game writes to a data folder at a time: the first load of a run
  // takes an exclusive lock on "lock" in it (Files::HoldDataFolder). A copy that finds the lock taken says so in
  // one line and plays without saving (so an older copy never writes over the progress
  // of a newer one); a folder where the lock cannot be made (read-only, full) is named in
  // one line, and saves are still tried. True when this copy may write.
  static bool TakeFolder();
  // A short line for the screen while saves do not reach the disk (the last one failed,
  // or another copy has the folder); empty when the last save succeeded.
  static std::string SaveProblem();

  // The enciphered pair; nothing in the game calls it. Failures reach the caller.
  static void Save(const GameData& gameData);
  static GameData Load();
  static std::string DataToJson(const GameData& sd);
  // Strict: a text that is not a whole, good record throws PlatformError naming the first
  // bad key.
  static GameData JsonToData(const std::string& jsonData);
  // Plain nlohmann::json (a sorted map: a file of many keys parses in n log n, where
  // ordered_json's linear member lookup makes it quadratic). Empty with `why` set when
  // the text is not one JSON object; `why` never quotes the text.
  static std::optional<nlohmann::json> ParseObject(const std::string& text, std::string& why);
  // A record file of the data folder (the save, settings, the daily's) read the one way:
  // a killed save's temporaries cleared first, by the copy that holds the folder only
  // (another may be writing its own); no file or an empty one reads as an empty object;
  // a file that cannot be read as a JSON object gives nothing, with `why` set.
  static std::optional<nlohmann::json> ReadRecordFile(const std::string& path, std::string& why);
  static void SaveFile(const std::string& jsonData);
  static std::string LoadFile(const std::string& path);
  static std::string Encrypt(const std::string& data);
  static std::string Decrypt(const std::string& data);
  static AesCipher CreateRijndaelManaged();
};
