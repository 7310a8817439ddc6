/*
 * Passes file operations on to the current Platform's FileSystem and adds what that interface
 * lacks: the persistent data folder, one remembered lock answer per folder, and moving unusable
 * files aside. The folder path is worked out at first use and kept in FilesState, where
 * HoldDataFolder uses it as the key of its answers.
 */
#include "engine/platform/Files.h"

#include <filesystem>
#include <map>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformError.h"

namespace eng {

namespace {
struct FilesState {
  std::string dataPath;
  // By folder: what taking its lock gave, and why it failed.
  std::map<std::string, std::pair<FileSystem::Lock, std::string>> held;
};
FilesState& S() { return Platform::Current().State<FilesState>(); }
[[maybe_unused]] const bool placed = Platform::Place<FilesState>(Platform::Order::Files) &&
                                      Platform::PlaceInstance<FileSystem>(Platform::Order::Files);
}  // namespace

FileSystem& Files::System() { return Platform::Current().Instance<FileSystem>(); }

void Files::SetFileSystem(std::unique_ptr<FileSystem> fs) {
  // The locks went with the file system that took them.
  S().held.clear();
  Platform::Current().SetInstance(std::move(fs));
}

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

// Success and failure are both remembered under the folder's path, so a Held answer stays for the
// run even if the other process ends. Choosing another data folder leads to a fresh attempt there,
// and SetFileSystem forgets all answers.
FileSystem::Lock Files::HoldDataFolder(std::string& why) {
  const std::string folder = PersistentDataPath();
  auto& held = S().held;
  auto it = held.find(folder);
  if (it == held.end()) {
    std::string failure;
    const FileSystem::Lock got = LockFile(PathCombine(folder, "lock"), failure);
    it = held.emplace(folder, std::make_pair(got, failure)).first;
  }
  why = it->second.second;
  return it->second.first;
}

std::string Files::KeepAside(const std::string& path) {
  // Bounded, so a folder full of kept files cannot stall a start.
  constexpr int kMostKept = 1000;
  for (int n = 1; n <= kMostKept; ++n) {
    // For "save" the names tried are "save.corrupt", "save.corrupt-2", "save.corrupt-3" and so on.
    const std::string aside = path + ".corrupt" + (n == 1 ? "" : "-" + std::to_string(n));
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as a taken name. A lookup
    // that fails for another reason, such as denied access, is not not_found either, and that name
    // is skipped too.
    if (std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found) continue;
    try {
      Rename(path, aside);
    } catch (const PlatformError& e) {
      // The first failed rename ends the search; further numbers are not tried.
      return std::string("could not be kept aside (") + e.what() + ")";
    }
    return "kept aside as " + Log::Path(aside);
  }
  return "could not be kept aside (" + std::to_string(kMostKept) + " files are kept aside already)";
}

std::string Files::PathCombine(const std::string& a, const std::string& b) {
  // An empty b passes this test unless a is empty too, so "/x" with "" gives "/x", while "/x/"
  // with "lock" gives "/x/lock".
  if (a.empty() || (!b.empty() && b.front() == '/')) return b;
  if (b.empty()) return a;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

// The reference points into the shared state, so a later SetPersistentDataPath changes the text a
// caller still holds.
const std::string& Files::PersistentDataPath() {
  auto& s = S();
  if (s.dataPath.empty()) s.dataPath = System().DefaultDataFolder();
  return s.dataPath;
}

void Files::SetPersistentDataPath(const std::string& dir) {
  auto& s = S();
  if (dir.empty()) {
    s.dataPath.clear();
    return;
  }
  // Comes before the path is stored, so when it throws the previous folder stays in force.
  System().CreateDirectories(dir);
  // Trailing slashes go, so "/x/saves//" and "/x/saves" share one lock entry; a lone "/" is kept.
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  s.dataPath = d;
}

}  // namespace eng
