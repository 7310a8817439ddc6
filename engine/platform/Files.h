#pragma once
#include <memory>
#include <string>

#include "engine/platform/FileSystem.h"

namespace eng {

// Whole-file text access and the persistent data folder. Texts are bytes as stored
// (UTF-8 by convention); nothing is converted. Failures throw PlatformError with the
// path and the reason ("cannot write /x/privateData: No space left on device").
class Files {
 public:
  static std::string ReadText(const std::string& path);
  // Only a regular file, opened without blocking; longer than `maxBytes` throws.
  static std::string ReadDataFile(const std::string& path, size_t maxBytes);
  // Creates or cuts the file to zero, then writes the whole text.
  static void WriteText(const std::string& path, const std::string& text);
  // Crash-safe replace: afterwards the file holds either the whole new text or, on
  // failure (which throws), exactly the old one.
  static void WriteTextAtomic(const std::string& path, const std::string& text);
  // Clears the temporary files an interrupted atomic write of `path` left behind.
  static int RemoveStaleTemporaries(const std::string& path);
  static bool Exists(const std::string& path);
  // True when something was removed, false when nothing was there.
  static bool Remove(const std::string& path);
  static void Rename(const std::string& from, const std::string& to);
  static FileSystem::Lock LockFile(const std::string& path, std::string& why);
  // One copy of the game writes to a data folder at a time. The first call of a run for
  // the persistent data folder takes the lock on "lock" in it; later calls give the
  // same answer (and `why` of a failure) without trying again.
  static FileSystem::Lock HoldDataFolder(std::string& why);
  // Moves a file the game cannot use out of the way, to PATH.corrupt, or PATH.corrupt-2,
  // -3 ... when that is taken, so the next write overwrites neither it nor one kept
  // before. Says where it went, for the caller's one error line: "kept aside as …" or
  // "could not be kept aside (…)".
  static std::string KeepAside(const std::string& path);
  // Joins with one '/'; an absolute b, or an empty a, gives b.
  static std::string PathCombine(const std::string& a, const std::string& b);

  // The folder for the save file: the one set, else SDL's preference folder for
  // "Tessora". No trailing slash.
  static const std::string& PersistentDataPath();
  // --data-dir: creates the folder (throws PlatformError when it cannot). An empty
  // dir returns to the default.
  static void SetPersistentDataPath(const std::string& dir);

  // Null brings back the build's default (FileSystem::MakeDefault).
  static void SetFileSystem(std::unique_ptr<FileSystem> fs);
  static FileSystem& System();
};

}  // namespace eng
