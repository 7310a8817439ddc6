#pragma once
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

  // Compact JSON, replaced as a whole through a temporary file and a rename, so a
  // crash or a full disk leaves either the old or the new file. A failure logs one
  // error line and keeps the old file; the game goes on.
  static void SaveDataNonSecret(const GameData& gameData);
  // While held, saves write nothing: a game that cannot read its level table must not
  // record progress it never made.
  static void HoldSaves(bool held);
  static bool SavesHeld();
  // No file or an empty one: a new record. A file that is not a save record is kept
  // aside as "privateData.corrupt" (replacing an older one), with one error line,
  // and a new record comes back. Missing keys take their defaults.
  static GameData LoadDataNonSecret();
  // Moves a file the game cannot use to PATH.corrupt (replacing an older one), so the
  // next write does not overwrite what may still be the player's. Says where it went,
  // for the caller's one error line: "kept aside as …" or "could not be kept aside (…)".
  static std::string KeepAside(const std::string& path);

  // The enciphered pair; nothing in the game calls it. Failures reach the caller.
  static void Save(const GameData& gameData);
  static GameData Load();
  static std::string DataToJson(const GameData& sd);
  static GameData JsonToData(const std::string& jsonData);
  static void SaveFile(const std::string& jsonData);
  static std::string LoadFile(const std::string& path);
  static std::string Encrypt(const std::string& data);
  static std::string Decrypt(const std::string& data);
  static AesCipher CreateRijndaelManaged();
};
