/*
 * Forwards file operations to the current Platform's FileSystem and keeps the persistent data
 * folder. The forwarding adds no checks of its own, so errors reach the caller as that file system
 * throws them.
 */
#include "engine/platform/Files.h"

#include "engine/platform/Platform.h"

namespace eng {

namespace {
struct FilesState {
  std::string dataPath;
};
FilesState& S() { return Platform::Current().State<FilesState>(); }
[[maybe_unused]] const bool placed = Platform::Place<FilesState>(Platform::Order::Files) &&
                                      Platform::PlaceInstance<FileSystem>(Platform::Order::Files);
}  // namespace

FileSystem& Files::System() { return Platform::Current().Instance<FileSystem>(); }

void Files::SetFileSystem(std::unique_ptr<FileSystem> fs) { Platform::Current().SetInstance(std::move(fs)); }

std::string Files::ReadText(const std::string& path) { return System().ReadText(path); }
std::string Files::ReadDataFile(const std::string& path, size_t maxBytes) {
  return System().ReadDataFile(path, maxBytes);
}
void Files::WriteText(const std::string& path, const std::string& text) { System().WriteText(path, text); }
int Files::RemoveStaleTemporaries(const std::string& path) { return System().RemoveStaleTemporaries(path); }

void Files::WriteTextAtomic(const std::string& path, const std::string& text) {
  System().WriteTextAtomic(path, text);
}
bool Files::Exists(const std::string& path) { return System().Exists(path); }
bool Files::Remove(const std::string& path) { return System().Remove(path); }
void Files::Rename(const std::string& from, const std::string& to) { System().Rename(from, to); }
FileSystem::Lock Files::LockFile(const std::string& path, std::string& why) { return System().LockFile(path, why); }

std::string Files::PathCombine(const std::string& a, const std::string& b) {
  // An absolute second part wins: "a" and "/b" give "/b", while "a" and "b" give "a/b".
  if (a.empty() || (!b.empty() && b.front() == '/')) return b;
  if (b.empty()) return a;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

const std::string& Files::PersistentDataPath() {
  auto& s = S();
  // Asked for once and then kept, so a file system plugged in later does not change a folder
  // already looked up.
  if (s.dataPath.empty()) s.dataPath = System().DefaultDataFolder();
  return s.dataPath;
}

void Files::SetPersistentDataPath(const std::string& dir) {
  auto& s = S();
  // An empty folder means back to the default, which the next PersistentDataPath looks up again.
  if (dir.empty()) {
    s.dataPath.clear();
    return;
  }
  // Created before anything is stored: if this throws, the earlier folder stays in use.
  System().CreateDirectories(dir);
  // Trailing slashes go, so "/data//" becomes "/data"; the size test keeps the root "/" whole.
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  s.dataPath = d;
}

}  // namespace eng
