#pragma once
#include <memory>
#include <string>

namespace eng {

// What the file services need from the operating system. The desktop build uses
// PosixFileSystem; the web build plugs in its own (its storage needs a sync step).
// Every operation throws PlatformError naming the path and the reason.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  static std::unique_ptr<FileSystem> MakeDefault();  // the build's own
  virtual std::string ReadText(const std::string& path) = 0;
  // A file the game keeps (a save, its settings): a regular file only, opened without
  // blocking (a FIFO or a device in its place fails at once instead of hanging or
  // flooding memory), and at most `maxBytes` long.
  virtual std::string ReadDataFile(const std::string& path, size_t maxBytes) = 0;
  // Creates or truncates, then writes the whole text.
  virtual void WriteText(const std::string& path, const std::string& text) = 0;
  // Either the whole new text is in place afterwards or the old file is untouched.
  virtual void WriteTextAtomic(const std::string& path, const std::string& text) = 0;
  // Removes what an atomic write of `path` left behind when the process died between
  // creating its temporary file and the rename. Returns how many were removed.
  virtual int RemoveStaleTemporaries(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // True when something was removed, false when nothing was there.
  virtual bool Remove(const std::string& path) = 0;
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  virtual void CreateDirectories(const std::string& dir) = 0;
  // The app's default persistent data folder, created, without a trailing slash.
  virtual std::string DefaultDataFolder() = 0;
  // Takes an exclusive lock on `path` (created when missing) for the life of this file
  // system, without waiting. Held: another process holds it. Failed: the file cannot be
  // made or locked (`why` says so, naming the path).
  enum class Lock { Taken, Held, Failed };
  virtual Lock LockFile(const std::string& path, std::string& why) = 0;
};

}  // namespace eng
