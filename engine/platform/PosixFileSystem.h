#pragma once
#include <vector>

#include "engine/platform/FileSystem.h"

namespace eng {

// Files on a POSIX file system; the data folder comes from SDL_GetPrefPath.
class PosixFileSystem : public FileSystem {
 public:
  ~PosixFileSystem() override;
  std::string ReadText(const std::string& path) override;
  std::string ReadDataFile(const std::string& path, size_t maxBytes) override;
  void WriteText(const std::string& path, const std::string& text) override;
  // Temporary file in the same folder, fsync, rename over the target, fsync the
  // folder. On failure the temporary file is removed and the target left as it was.
  void WriteTextAtomic(const std::string& path, const std::string& text) override;
  int RemoveStaleTemporaries(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool Remove(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void CreateDirectories(const std::string& dir) override;
  std::string DefaultDataFolder() override;
  // flock(2); the descriptor stays open (and the lock held) until this object goes.
  Lock LockFile(const std::string& path, std::string& why) override;

 private:
  std::vector<int> locks_;
};

}  // namespace eng
