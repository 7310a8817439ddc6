#include "engine/platform/web/BrowserFileSystem.h"

#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/PlatformError.h"

namespace eng {

namespace {

// The browser's side of the flush. One FS.syncfs at a time: a request while one
// runs marks the state dirty and the running one goes round once more.
EM_JS(void, tessora_storage_flush, (), {
  var s = Module.tessoraStorage || (Module.tessoraStorage = {running: false, again: false, failed: 0});
  if (s.running) { s.again = true; return; }
  s.running = true;
  var done = function(err) {
    if (err) { s.failed++; console.warn('tessora: saving to IndexedDB failed: ' + err); }
    if (s.again) { s.again = false; FS.syncfs(false, done); return; }
    s.running = false;
  };
  FS.syncfs(false, done);
});

EM_JS(int, tessora_storage_pending, (), {
  var s = Module.tessoraStorage;
  return s ? (s.running ? 1 : 0) + (s.again ? 1 : 0) : 0;
});

bool InDataFolder(const std::string& path) {
  const std::string d = BrowserFileSystem::kDataFolder;
  return path.compare(0, d.size(), d) == 0 && (path.size() == d.size() || path[d.size()] == '/');
}

}  // namespace

void BrowserFileSystem::Flush() { tessora_storage_flush(); }
int BrowserFileSystem::PendingFlushes() { return tessora_storage_pending(); }

void BrowserFileSystem::WriteText(const std::string& path, const std::string& text) {
  PosixFileSystem::WriteText(path, text);
  if (InDataFolder(path)) Flush();
}

void BrowserFileSystem::WriteTextAtomic(const std::string& path, const std::string& text) {
  // Named as the desktop names its temporary files, so RemoveStaleTemporaries knows it.
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string next = dir + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp-XXXXXX";
  const int fd = ::mkstemp(next.data());
  if (fd < 0) throw PlatformError("cannot write " + path + ": " + std::strerror(errno));
  ::close(fd);
  try {
    PosixFileSystem::WriteText(next, text);
  } catch (const PlatformError&) {
    ::unlink(next.c_str());
    throw;
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    const int err = errno;
    ::unlink(next.c_str());
    throw PlatformError("cannot write " + path + ": " + std::strerror(err));
  }
  if (::rename(next.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(next.c_str());
    throw PlatformError("cannot write " + path + ": " + std::strerror(err));
  }
  if (InDataFolder(path)) Flush();
}

bool BrowserFileSystem::Remove(const std::string& path) {
  const bool removed = PosixFileSystem::Remove(path);
  if (removed && InDataFolder(path)) Flush();
  return removed;
}

void BrowserFileSystem::Rename(const std::string& from, const std::string& to) {
  if (Exists(from)) ::unlink(to.c_str());
  PosixFileSystem::Rename(from, to);
  if (InDataFolder(from) || InDataFolder(to)) Flush();
}

std::string BrowserFileSystem::DefaultDataFolder() { return kDataFolder; }

}  // namespace eng
