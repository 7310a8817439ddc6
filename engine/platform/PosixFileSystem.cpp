#include "engine/platform/PosixFileSystem.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/platform/Log.h"
#include "engine/platform/PlatformError.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  throw PlatformError("cannot " + what + " " + Log::Path(path) + ": " + std::strerror(err));
}

// Closes the descriptor on every path out of a function.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Gives up ownership, so the destructor does not close the descriptor a second time; by then its
  // number could belong to another open file.
  int Release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

// Returns 0 or the errno of the first failing write.
int WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    // write may take only part of the text, so the loop moves on by n and offers the rest; a
    // signal (EINTR) just repeats the call.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// A bare name such as "save.json" has no parent, and the callers need a folder they can open,
// hence ".".
std::string FolderOf(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

}  // namespace

namespace {

// The whole file, failing past `maxBytes`; a data file must be a regular one and is
// opened without blocking, where a plain read (a script) may come from a pipe.
std::string ReadWhole(const std::string& path, size_t maxBytes, bool dataFile) {
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | (dataFile ? O_NONBLOCK | O_NOCTTY : 0))};
  if (f.fd < 0) Fail("read", path, errno);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) Fail("read", path, errno);
  if (S_ISDIR(st.st_mode)) Fail("read", path, EISDIR);
  if (dataFile && !S_ISREG(st.st_mode)) throw PlatformError("cannot read " + Log::Path(path) + ": not a regular file");
  auto tooLong = [&] {
    throw PlatformError("cannot read " + Log::Path(path) + ": longer than " + std::to_string(maxBytes) + " bytes");
  };
  if (S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > maxBytes) tooLong();
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("read", path, errno);
    }
    if (n == 0) break;
    // The file may have grown since fstat.
    if (static_cast<size_t>(n) > maxBytes - out.size()) tooLong();
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace

std::string PosixFileSystem::ReadText(const std::string& path) {
  return ReadWhole(path, std::numeric_limits<size_t>::max(), false);
}

std::string PosixFileSystem::ReadDataFile(const std::string& path, size_t maxBytes) {
  return ReadWhole(path, maxBytes, true);
}

void PosixFileSystem::WriteText(const std::string& path, const std::string& text) {
  Fd f{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
  if (f.fd < 0) Fail("write", path, errno);
  if (int err = WriteAll(f.fd, text)) Fail("write", path, err);
  // Closed by hand because some file systems report a failed write only at close, and the
  // destructor would drop that error.
  if (::close(f.Release()) != 0) Fail("write", path, errno);
}

void PosixFileSystem::WriteTextAtomic(const std::string& path, const std::string& text) {
  const std::string dir = FolderOf(path);
  // In the target's own folder, since rename cannot cross file systems. mkstemp fills in the six X
  // in place, so "/a/save.json" gets a name like "/a/.save.json.tmp-k3Xq9Z".
  std::string temp = (fs::path(dir) / ("." + fs::path(path).filename().string() + ".tmp-XXXXXX")).string();
  Fd f{::mkstemp(temp.data())};
  if (f.fd < 0) Fail("write", path, errno);
  // Takes the error by value, so the close and unlink here cannot change what is reported.
  auto failWith = [&](int err) {
    ::close(f.Release());
    ::unlink(temp.c_str());
    Fail("write", path, err);
  };
  // Keep the permissions of the file being replaced; a new file is readable by all.
  struct stat st {};
  // mkstemp creates the file with mode 0600, so the mode must be set: a target with 0640 keeps
  // 0640, and a missing one gets 0644.
  mode_t mode = (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? (st.st_mode & 07777) : 0644;
  if (::fchmod(f.fd, mode) != 0) failWith(errno);
  if (int err = WriteAll(f.fd, text)) failWith(err);
  // The contents must reach the disk before the rename; otherwise a crash could leave the new name
  // on an incomplete file.
  if (::fsync(f.fd) != 0) failWith(errno);
  if (::close(f.Release()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    Fail("write", path, err);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    Fail("write", path, err);
  }
  // The new file is in place now; syncing the folder makes the rename durable. A
  // failure here cannot bring the old file back, so it is not reported.
  Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) ::fsync(d.fd);
}

bool PosixFileSystem::Exists(const std::string& path) {
  // stat follows links, so a folder counts as existing and a dangling link does not.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool PosixFileSystem::Remove(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  // unlink refuses a folder with EISDIR on Linux and EPERM on other systems. rmdir then removes it
  // only if it is empty.
  if (errno == EISDIR || errno == EPERM) {
    if (::rmdir(path.c_str()) == 0) return true;
  }
  Fail("remove", path, errno);
}

void PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) Fail("rename " + Log::Path(from) + " to", to, errno);
}

void PosixFileSystem::CreateDirectories(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw PlatformError("cannot create folder " + Log::Path(dir) + ": " + ec.message());
  if (!fs::is_directory(dir, ec))
    throw PlatformError("cannot create folder " + Log::Path(dir) + ": " + std::strerror(ENOTDIR));
}

PosixFileSystem::~PosixFileSystem() {
  // Closing the descriptors is what releases the locks.
  for (int fd : locks_) ::close(fd);
}

FileSystem::Lock PosixFileSystem::LockFile(const std::string& path, std::string& why) {
#if defined(__EMSCRIPTEN__)
  // One page has its storage to itself here; two tabs are the page's own business.
  (void)path;
  (void)why;
  return Lock::Taken;
#else
  // Never through a link (a dangling one would make a file where it points) and only a
  // regular file: a FIFO or a device is nothing to hold.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot write " + path + ": " + (errno == ELOOP ? "a link, not a regular file" : std::strerror(errno));
    return Lock::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "cannot write " + path + ": not a regular file";
    return Lock::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Lock::Held;
    why = "cannot lock " + path + ": " + std::strerror(err);
    return Lock::Failed;
  }
  locks_.push_back(fd);
  return Lock::Taken;
#endif
}

std::string PosixFileSystem::DefaultDataFolder() {
  char* raw = SDL_GetPrefPath("Tessora", "Tessora");
  if (!raw) throw PlatformError(std::string("no persistent data folder: ") + SDL_GetError());
  // Copied first, because the buffer is SDL's and is freed on the next line.
  std::string dir = raw;
  SDL_free(raw);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace eng

namespace eng {

int PosixFileSystem::RemoveStaleTemporaries(const std::string& path) {
  const fs::path target(path);
  const std::string prefix = "." + target.filename().string() + ".tmp-";
  std::error_code ec;
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  int removed = 0;
  // A folder that cannot be opened sets ec, so the loop does not run and the result is 0.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Exactly six characters must follow the prefix: for "save.json" the prefix has 15, so only
    // names of 21 can match.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
        it->is_regular_file(ec) && ::unlink(it->path().c_str()) == 0)
      ++removed;
  }
  return removed;
}

}  // namespace eng
