#include "engine/services/EventJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/Files.h"
#include "engine/platform/PlatformError.h"

namespace eng {

namespace {

[[noreturn]] void Fail(const std::string& path, int err) {
  throw PlatformError("cannot append to " + path + ": " + std::strerror(err));
}

// True when the file is not empty and its last byte is not a line break: the tail
// of a write that a crash cut short.
bool EndsTorn(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size == 0) return false;
  char last = 0;
  if (::pread(fd, &last, 1, st.st_size - 1) != 1) return false;
  return last != '\n';
}

}  // namespace

void EventJournal::Append(const std::string& path, const Json::Value& record) {
  int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) Fail(path, errno);
  std::string line = Json::Dump(record);
  line += '\n';
  if (EndsTorn(fd)) line.insert(line.begin(), '\n');
  ssize_t n;
  do {
    n = ::write(fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  int err = errno;
  ::close(fd);
  if (n < 0) Fail(path, err);
  if (static_cast<size_t>(n) != line.size()) Fail(path, ENOSPC);
}

std::vector<Json::Value> EventJournal::Read(const std::string& path) {
  std::vector<Json::Value> out;
  if (!Files::Exists(path)) return out;
  const std::string text = Files::ReadText(path);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) break;  // a torn last line
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    auto v = Json::Value::parse(line.begin(), line.end(), nullptr, false);
    if (!v.is_discarded() && v.is_object()) out.push_back(std::move(v));
  }
  return out;
}

std::string EventJournal::DefaultPath() { return Files::PathCombine(Files::PersistentDataPath(), "events.jsonl"); }

}  // namespace eng
