/*
 * Keeps a file of JSON records, one per line: it appends records, marks number ranges as
 * delivered, reads everything back and rewrites the file when it grows too large. Reading runs in
 * stages: ReadJournal fetches the text, ParseLines sorts it into objects and refused lines, and
 * Load matches the records against the marks. A rewrite is Load followed by Write. Nothing is
 * remembered between calls; the file alone carries the state.
 */
#include "engine/services/EventJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/platform/Files.h"
#include "engine/platform/PlatformError.h"

namespace eng {

namespace {

constexpr const char* kDelivered = "delivered";

// With O_NOFOLLOW, open reports a symbolic link at the end of the path as ELOOP, whose system text
// would not tell the reader what is wrong.
std::string Why(int err) { return err == ELOOP ? "a link, not a regular file" : std::strerror(err); }

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
  throw PlatformError("cannot append to " + path + ": " + why);
}

// Never through a link and never blocking: a FIFO in the journal's place would stall
// the start, a link would append to whatever it names.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

class Descriptor {
 public:
  // Opened for reading as well, since EndsTorn looks at the last byte. A missing file is created
  // empty.
  explicit Descriptor(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | kOpenFlags, 0644)) {
    if (fd_ < 0) Fail(path, Why(errno));
    struct stat st {};
    // The open descriptor is checked, not the path, so the file tested is the file written. A
    // destructor does not run when its constructor throws, hence the close by hand.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      Fail(path, "not a regular file");
    }
  }
  ~Descriptor() { ::close(fd_); }
  // A copy would close the same descriptor twice.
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
  // Size also gives 0 when fstat fails; either way no line break is added.
  if (size == 0) return false;
  char last = 0;
  if (::pread(d.fd(), &last, 1, size - 1) != 1) return false;
  return last != '\n';
}

void WriteLine(const std::string& path, const Descriptor& d, std::string line) {
  // The missing line break goes out in the same write as the record. After a torn {"a":1 the new
  // record thus starts on its own line, and only the torn piece is refused by ParseLines.
  if (EndsTorn(d)) line.insert(line.begin(), '\n');
  ssize_t n;
  do {
    n = ::write(d.fd(), line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) Fail(path, std::strerror(errno));
  // A short write is reported as a full disk and not continued. A piece left without its line
  // break is closed off by the next append.
  if (static_cast<size_t>(n) != line.size()) Fail(path, std::strerror(ENOSPC));
}

// The whole journal as the save is read: a regular file only, bounded. Missing: empty.
std::string ReadJournal(const std::string& path) {
  // Never returns; the string return type lets it stand in return statements and in the
  // conditional below.
  auto fail = [&](const std::string& why) -> std::string { throw PlatformError("cannot read " + path + ": " + why); };
  const int fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) return errno == ENOENT ? std::string() : fail(Why(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  const std::string tooLong = "longer than " + std::to_string(EventJournal::MaxReadBytes) + " bytes";
  // An overlong file is refused before any of it is read; the loop checks again as it goes.
  if (static_cast<uintmax_t>(st.st_size) > EventJournal::MaxReadBytes) return fail(tooLong);
  std::string out;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > EventJournal::MaxReadBytes - out.size()) return fail(tooLong);  // it grew
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// Whether the brackets of `text`, strings aside, nest deeper than `limit`.
bool NestsDeeper(std::string_view text, int limit) {
  // Brackets inside a string are text, and a backslash there shields the next character, so an
  // escaped quote does not end the string. With limit 2, [[[ answers true at the third bracket.
  int depth = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

struct Lines {
  std::vector<Json::Value> records;  // every whole line that is a JSON object
  std::vector<std::string> bad;
};

Lines ParseLines(const std::string& text) {
  Lines out;
  size_t pos = 0;
  for (size_t number = 1; pos < text.size(); ++number) {
    const size_t end = text.find('\n', pos);
    const auto bad = [&](const std::string& why) { out.bad.push_back("line " + std::to_string(number) + ": " + why); };
    // Even complete JSON is refused without its line break, as nothing shows that the write was
    // finished.
    if (end == std::string::npos) {
      bad("cut short (no line break after it)");
      break;
    }
    const std::string_view line(text.data() + pos, end - pos);
    // Moved on before the checks, so that each continue below goes to the next line.
    pos = end + 1;
    if (line.size() > EventJournal::MaxLineBytes) {
      bad("longer than " + std::to_string(EventJournal::MaxLineBytes) + " bytes");
      continue;
    }
    if (NestsDeeper(line, EventJournal::MaxDepth)) {
      bad("nested deeper than " + std::to_string(EventJournal::MaxDepth));
      continue;
    }
    try {
      Json::Value v = Json::Value::parse(line.begin(), line.end());
      if (v.is_object()) out.records.push_back(std::move(v));
      else bad(std::string("not a JSON object but ") + v.type_name());
    } catch (const Json::Value::parse_error& e) {
      // The parser's own message quotes the line; the offset is enough.
      bad("not JSON (syntax error at byte " + std::to_string(e.byte) + ")");
    } catch (const Json::Value::exception&) {
      bad("not JSON");
    }
  }
  return out;
}

Lines ReadLines(const std::string& path) { return ParseLines(ReadJournal(path)); }

bool IsMarker(const Json::Value& v) { return v.size() == 1 && v.contains(kDelivered); }

// A value that is missing or not an unsigned number counts as 0.
uint64_t Number(const Json::Value& v, const char* key) {
  const auto it = v.find(key);
  return it != v.end() && it->is_number_unsigned() ? it->get<uint64_t>() : 0;
}

// The numbers a delivery mark covers: [first, last], or everything up to N.
std::optional<std::pair<uint64_t, uint64_t>> Covered(const Json::Value& marker) {
  // Load tests IsMarker first, so the key is there. {"delivered":7} gives 0 to 7,
  // {"delivered":[3,5]} gives 3 to 5, and any other shape gives nothing.
  const Json::Value& d = marker[kDelivered];
  if (d.is_number_unsigned()) return std::make_pair(uint64_t{0}, d.get<uint64_t>());
  if (d.is_array() && d.size() == 2 && d[0].is_number_unsigned() && d[1].is_number_unsigned())
    return std::make_pair(d[0].get<uint64_t>(), d[1].get<uint64_t>());
  return std::nullopt;
}

}  // namespace

size_t EventJournal::Append(const std::string& path, const Json::Value& record) {
  std::string line = Json::Dump(record);
  line += '\n';
  size_t dropped = 0;
  {
    Descriptor d(path);
    // With MaxBytes at 262144, a 300-byte line still fits at a file size of 261844 and starts a
    // rewrite at 261845.
    if (static_cast<size_t>(d.Size()) + line.size() <= MaxBytes) {
      WriteLine(path, d, std::move(line));
      return 0;
    }
  }
  // Aiming at half the limit leaves room for many appends before the next rewrite. The first
  // descriptor is closed by now and the path is opened again afterwards, because the rewrite may
  // leave another file under that name.
  dropped = Compact(path, MaxBytes / 2);
  Descriptor d(path);
  WriteLine(path, d, std::move(line));
  return dropped;
}

void EventJournal::MarkDelivered(const std::string& path, uint64_t first, uint64_t last) {
  Json::Value marker = Json::Value::object();
  // The mark is a line of its own and leaves the records untouched; Load joins the two.
  marker[kDelivered] = Json::Value::array({first, last});
  Descriptor d(path);
  WriteLine(path, d, Json::Dump(marker) + '\n');
}

// Refused lines are passed over silently here; Load reports them.
std::vector<Json::Value> EventJournal::Read(const std::string& path) {
  std::vector<Json::Value> out;
  for (auto& v : ReadLines(path).records)
    if (!IsMarker(v)) out.push_back(std::move(v));
  return out;
}

EventJournal::Contents EventJournal::Load(const std::string& path) {
  Contents c;
  Lines lines = ReadLines(path);
  c.badLines = std::move(lines.bad);
  std::vector<std::pair<uint64_t, uint64_t>> covered;
  for (auto& v : lines.records) {
    if (IsMarker(v)) {
      // A mark of another shape covers nothing and is not listed as a bad line either.
      if (const auto range = Covered(v)) covered.push_back(*range);
      continue;
    }
    Entry e;
    e.seq = Number(v, "seq");
    const auto pending = v.find("pending");
    // Only a boolean true makes a record wait; any other "pending" counts as delivered.
    e.delivered = pending == v.end() || !pending->is_boolean() || !pending->get<bool>();
    e.record = std::move(v);
    c.lastSeq = std::max(c.lastSeq, e.seq);
    c.entries.push_back(std::move(e));
  }
  // Merged into disjoint ranges by their starts, then each waiting record looked up.
  std::sort(covered.begin(), covered.end());
  std::vector<std::pair<uint64_t, uint64_t>> merged;
  for (const auto& r : covered) {
    // Touching ranges join: [1,3], [4,6], [9,9] become [1,6], [9,9]. The max matters when a range
    // lies inside the one before it, as [2,4] in [1,9].
    if (!merged.empty() && r.first <= merged.back().second + 1) merged.back().second = std::max(merged.back().second, r.second);
    else merged.push_back(r);
  }
  for (Entry& e : c.entries) {
    if (e.delivered) continue;
    // UINT64_MAX makes the search pass a range that starts exactly at seq, so the one before the
    // result is the last that can cover it. With [1,6], [9,9], number 5 is delivered, while 8 also
    // lands on [1,6] and waits.
    auto it = std::upper_bound(merged.begin(), merged.end(), std::make_pair(e.seq, UINT64_MAX));
    if (it != merged.begin() && std::prev(it)->second >= e.seq) e.delivered = true;
  }
  return c;
}

// Unlike Load, a file that cannot be opened or read gives 0 here, not an exception.
uint64_t EventJournal::LastSeqOfTail(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) return 0;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // Of 100000 bytes the last 65536 are read, from offset 34464.
  const off_t from = st.st_size > static_cast<off_t>(TailBytes) ? st.st_size - static_cast<off_t>(TailBytes) : 0;
  std::string tail(static_cast<size_t>(st.st_size - from), '\0');
  ssize_t n;
  do {
    n = ::pread(fd, tail.data(), tail.size(), from);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return 0;
  tail.resize(static_cast<size_t>(n));
  // Cut in the middle of a line: that part line is no record.
  if (from > 0) tail.erase(0, std::min(tail.size(), tail.find('\n') + 1));
  uint64_t last = 0;
  // Delivery marks have no "seq" and count as 0, so they never raise the result.
  for (const auto& v : ParseLines(tail).records) last = std::max(last, Number(v, "seq"));
  return last;
}

// When Load throws, nothing has been written yet and the journal stays as it was.
size_t EventJournal::Compact(const std::string& path, size_t budget) { return Write(path, Load(path), budget); }

size_t EventJournal::Write(const std::string& path, Contents c, size_t budget) {
  std::vector<std::string> lines(c.entries.size());
  std::vector<bool> keep(c.entries.size(), false);
  for (size_t i = 0; i < c.entries.size(); ++i) {
    Entry& e = c.entries[i];
    // Marks are not written back, so a delivered record must lose its flag here, or the next Load
    // would take it for waiting.
    if (e.delivered) e.record.erase("pending");
    lines[i] = Json::Dump(e.record) + '\n';
  }
  // Newest first: the undelivered, then the delivered in what room is left.
  size_t used = 0, dropped = 0;
  for (bool delivered : {false, true}) {
    // With budget 100 and undelivered lines of 60 and 50 bytes, newest first, the 60 stays and the
    // 50 is dropped; a delivered line of 30 then still fits.
    bool full = false;
    for (size_t i = c.entries.size(); i-- > 0;) {
      if (c.entries[i].delivered != delivered) continue;
      // Once a line does not fit, every older one of the same kind goes too, even a shorter one,
      // so no gap opens among the kept.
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
  // Chosen newest first but written in file order, which the next rewrite again reads as age.
  for (size_t i = 0; i < lines.size(); ++i)
    if (keep[i]) text += lines[i];
  Files::WriteTextAtomic(path, text);
  return dropped;
}

std::string EventJournal::DefaultPath() { return Files::PathCombine(Files::PersistentDataPath(), "events.jsonl"); }

}  // namespace eng
