/*
 * Stores service records as lines of JSON and works out which of them still await delivery. Append
 * adds a line, calling Compact first when the file would outgrow its bound. MarkDelivered appends
 * a marker instead of editing earlier lines, and Load applies the highest marker to the pending
 * records it covers. No descriptor stays open between calls; what is known about delivery is read
 * from the file each time.
 */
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

constexpr const char* kDelivered = "delivered";

[[noreturn]] void Fail(const std::string& path, int err) {
  throw PlatformError("cannot append to " + path + ": " + std::strerror(err));
}

class Descriptor {
 public:
  // Read access is needed as well, because EndsTorn reads the last byte through the same
  // descriptor.
  explicit Descriptor(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0) Fail(path, errno);
  }
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }
  off_t Size() const {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? st.st_size : 0;
  }

 private:
  int fd_;
};

// True when the file is not empty and its last byte is not a line break: the tail
// of a write that a crash cut short.
bool EndsTorn(const Descriptor& d) {
  const off_t size = d.Size();
  if (size == 0) return false;
  char last = 0;
  if (::pread(d.fd(), &last, 1, size - 1) != 1) return false;
  return last != '\n';
}

void WriteLine(const std::string& path, const Descriptor& d, std::string line) {
  // Puts the new line on its own row; joined to the torn tail, it would fail to parse and be lost
  // too.
  if (EndsTorn(d)) line.insert(line.begin(), '\n');
  ssize_t n;
  do {
    n = ::write(d.fd(), line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) Fail(path, errno);
  // A short write is reported as a full disk. The part already written stays as a torn tail for
  // the next append to close off.
  if (static_cast<size_t>(n) != line.size()) Fail(path, ENOSPC);
}

// Every whole line that parses as a JSON object.
std::vector<Json::Value> Lines(const std::string& path) {
  std::vector<Json::Value> out;
  if (!Files::Exists(path)) return out;
  const std::string text = Files::ReadText(path);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) break;  // a torn last line
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    // The final false makes a bad line come back as a discarded value instead of an exception, so
    // the lines after it are still read.
    auto v = Json::Value::parse(line.begin(), line.end(), nullptr, false);
    if (!v.is_discarded() && v.is_object()) out.push_back(std::move(v));
  }
  return out;
}

// The size test keeps a record that merely has a "delivered" key among others from being taken for
// a marker.
bool IsMarker(const Json::Value& v) { return v.size() == 1 && v.contains(kDelivered); }

uint64_t Number(const Json::Value& v, const char* key) {
  const auto it = v.find(key);
  return it != v.end() && it->is_number_unsigned() ? it->get<uint64_t>() : 0;
}

}  // namespace

size_t EventJournal::Append(const std::string& path, const Json::Value& record) {
  std::string line = Json::Dump(record);
  line += '\n';
  size_t dropped = 0;
  {
    // The block closes this descriptor before Compact rewrites the file. The later append opens
    // the path again, so it reaches the new contents even if the rewrite swapped the file.
    Descriptor d(path);
    if (static_cast<size_t>(d.Size()) + line.size() <= MaxBytes) {
      WriteLine(path, d, std::move(line));
      return 0;
    }
  }
  dropped = Compact(path, MaxBytes / 2);
  Descriptor d(path);
  WriteLine(path, d, std::move(line));
  return dropped;
}

void EventJournal::MarkDelivered(const std::string& path, uint64_t seq) {
  Json::Value marker = Json::Value::object();
  marker[kDelivered] = seq;
  Descriptor d(path);
  WriteLine(path, d, Json::Dump(marker) + '\n');
}

std::vector<Json::Value> EventJournal::Read(const std::string& path) {
  std::vector<Json::Value> out;
  for (auto& v : Lines(path))
    if (!IsMarker(v)) out.push_back(std::move(v));
  return out;
}

EventJournal::Contents EventJournal::Load(const std::string& path) {
  Contents c;
  uint64_t deliveredUpTo = 0;
  for (auto& v : Lines(path)) {
    if (IsMarker(v)) {
      deliveredUpTo = std::max(deliveredUpTo, Number(v, kDelivered));
      continue;
    }
    Entry e;
    e.seq = Number(v, "seq");
    const auto pending = v.find("pending");
    // Only a boolean true means pending; a missing key or another type counts as delivered.
    e.delivered = pending == v.end() || !pending->is_boolean() || !pending->get<bool>();
    e.record = std::move(v);
    c.lastSeq = std::max(c.lastSeq, e.seq);
    c.entries.push_back(std::move(e));
  }
  // Runs after all lines are read because a marker follows the records it covers. With pending
  // records 1, 2 and 3 and a marker of 2, only 3 stays undelivered.
  for (Entry& e : c.entries)
    if (!e.delivered && e.seq <= deliveredUpTo) e.delivered = true;
  return c;
}

size_t EventJournal::Compact(const std::string& path, size_t budget) {
  Contents c = Load(path);
  std::vector<std::string> lines(c.entries.size());
  std::vector<bool> keep(c.entries.size(), false);
  for (size_t i = 0; i < c.entries.size(); ++i) {
    Entry& e = c.entries[i];
    // The rewrite leaves the markers out, so delivery is kept by removing "pending" from the
    // record itself.
    if (e.delivered) e.record.erase("pending");
    lines[i] = Json::Dump(e.record) + '\n';
  }
  // Newest first: the undelivered, then the delivered in what room is left.
  size_t used = 0, dropped = 0;
  for (bool delivered : {false, true}) {
    bool full = false;
    for (size_t i = c.entries.size(); i-- > 0;) {
      if (c.entries[i].delivered != delivered) continue;
      // Once a line does not fit, older ones of the same group are refused too, even smaller ones.
      // With a budget of 100 and sizes 60, 50, 30 from the newest, only the 60 is kept.
      full = full || used + lines[i].size() > budget;
      if (!full) {
        used += lines[i].size();
        keep[i] = true;
      } else if (!delivered) {
        ++dropped;
      }
    }
  }
  std::string text;
  text.reserve(used);
  // Chosen newest first, but written in the original file order.
  for (size_t i = 0; i < lines.size(); ++i)
    if (keep[i]) text += lines[i];
  Files::WriteTextAtomic(path, text);
  return dropped;
}

std::string EventJournal::DefaultPath() { return Files::PathCombine(Files::PersistentDataPath(), "events.jsonl"); }

}  // namespace eng
