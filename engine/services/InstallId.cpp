/*
 * Gives each data folder a random id. A cached id is returned while the folder stays the same;
 * otherwise the id file is read, and a fresh id is made and written when that yields none. A
 * PlatformError from reading or writing the file is logged and not passed on.
 */
#include "engine/services/InstallId.h"

#include <random>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformError.h"

namespace eng {

namespace {

struct InstallIdState {
  std::string folder;  // the data folder the id belongs to
  std::string id;
};

[[maybe_unused]] const bool placed = Platform::Place<InstallIdState>(Platform::Order::Services);

// Fresh randomness, never the game's seeded generator: two installs run with one --seed
// must not share an id.
std::string Make() {
  static const char* const hex = "0123456789abcdef";
  std::random_device rd;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    uint32_t v = rd();
    // Four draws of eight digits make 32, lowest four bits first: 0x1a appends a, then 1, then six
    // zeros.
    for (int k = 0; k < 8; ++k, v >>= 4) id += hex[v & 15];
  }
  return id;
}

}  // namespace

bool InstallId::Valid(const std::string& id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

const std::string& InstallId::Get() {
  auto& s = Platform::Current().State<InstallIdState>();
  const std::string& folder = Files::PersistentDataPath();
  // The folder is compared too, so a changed data path leads to that folder's own id.
  if (!s.id.empty() && s.folder == folder) return s.id;
  s.folder = folder;
  const std::string path = Files::PathCombine(folder, FileName);
  try {
    if (Files::Exists(path)) {
      std::string text = Files::ReadDataFile(path, 256);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (Valid(text)) return s.id = text;
      Log::Error(std::string("install id: ") + path + " is not an id; a new one replaces it");
    }
  } catch (const PlatformError& e) {
    Log::Error(std::string("install id: ") + e.what());
  }
  // Cached before the write, so that later calls return the same id even when the write fails.
  s.id = Make();
  try {
    Files::WriteTextAtomic(path, s.id + "\n");
  } catch (const PlatformError& e) {
    Log::Error(std::string("install id: ") + e.what() + "; this run's id is not kept");
  }
  return s.id;
}

}  // namespace eng
