/*
 * Turns a body of JSON text into a Batch of checked records, or into one that carries the reason
 * for its refusal. ReadBatch tests size and nesting before it parses, then gives each array
 * element to ReadRecord, which throws a Fault at the first bad field. ReadBatch catches it and
 * puts the record's number in front. One bad record refuses the whole batch.
 */
#include "server/BatchReader.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace srv {

namespace {

using Json = nlohmann::json;

// The deepest nesting of arrays and objects, read before parsing so a body of a
// million brackets costs one pass and no parser stack.
size_t Depth(std::string_view text, size_t stopAbove) {
  // `depth` is unsigned, so a closing bracket with no opening one is ignored below instead of
  // wrapping the count; the parser refuses such text later.
  size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside strings do not nest: ["[["] has depth 1. A backslash makes the next
    // character ordinary, so an escaped quote does not end the string.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      // Stops at the first bracket over the limit, so the result is then not the full depth: with
      // a limit of 8, the ninth open level returns 9.
      if (deepest > stopAbove) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) --depth;
  }
  return deepest;
}

// Thrown by the field readers below and caught in ReadBatch. It does not derive from
// std::exception, so a handler for that would miss it.
struct Fault {
  std::string text;
};

bool Hex(const std::string& s, size_t lo, size_t hi) {
  if (s.size() < lo || s.size() > hi) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Does not check the length: `s` must hold at least `from + count` characters. DateText and
// TimeText test the size first, and && stops there when it is wrong.
bool Digits(const std::string& s, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Checks the shape only, digits and dashes in fixed places, not whether the month or day exists.
bool DateText(const std::string& s) {
  return s.size() == 10 && Digits(s, 0, 4) && s[4] == '-' && Digits(s, 5, 2) && s[7] == '-' && Digits(s, 8, 2);
}

bool TimeText(const std::string& s) {
  return s.size() == 19 && DateText(s.substr(0, 10)) && s[10] == ' ' && Digits(s, 11, 2) && s[13] == ':' &&
         Digits(s, 14, 2) && s[16] == ':' && Digits(s, 17, 2);
}

// Printable text without control characters; JSON parsing has already checked UTF-8.
bool Plain(const std::string& s, size_t max) {
  if (s.empty() || s.size() > max) return false;
  for (const char ch : s) {
    // Where char is signed, the bytes of non-ASCII letters are negative and would count as below
    // 0x20 without the cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// The reference points into `o`, so it lasts only as long as the parsed document.
const Json& Member(const Json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end()) throw Fault{std::string(key) + ": missing"};
  return *it;
}

std::string Text(const Json& o, const char* key, size_t max) {
  const Json& v = Member(o, key);
  if (!v.is_string()) throw Fault{std::string(key) + ": not a text"};
  std::string s = v.get<std::string>();
  if (!Plain(s, max)) throw Fault{std::string(key) + ": empty, longer than " + std::to_string(max) + " bytes or with control characters"};
  return s;
}

int64_t WholeNumber(const Json& o, const char* key, int64_t lo, int64_t hi) {
  const Json& v = Member(o, key);
  if (!v.is_number_integer()) throw Fault{std::string(key) + ": not a whole number"};
  // JSON integers may be stored unsigned. One above INT64_MAX would turn negative in the int64_t
  // conversion below and be reported as a wrong value, so it is refused first.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    throw Fault{std::string(key) + ": out of range"};
  const int64_t n = v.get<int64_t>();
  if (n < lo || n > hi) throw Fault{std::string(key) + ": out of range " + std::to_string(lo) + ".." + std::to_string(hi)};
  return n;
}

double Number(const Json& o, const char* key, double lo, double hi) {
  const Json& v = Member(o, key);
  if (!v.is_number()) throw Fault{std::string(key) + ": not a number"};
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) throw Fault{std::string(key) + ": out of range"};
  return d;
}

// The fault text in ReadAttempt repeats this list; change both together.
const char* const kEnds[] = {"cleared", "restarted", "skipped", "quit", "daily"};

Attempt ReadAttempt(const Json& a, const BatchLimits& limits) {
  if (!a.is_object()) throw Fault{"attempt: not an object"};
  Attempt out;
  // The upper bound of a million fits an int, so the casts here lose nothing.
  out.level = static_cast<int>(WholeNumber(a, "level", 0, 1'000'000));
  out.end = Text(a, "end", limits.maxText);
  bool known = false;
  for (const char* e : kEnds) known = known || out.end == e;
  if (!known) throw Fault{"attempt: end: not one of cleared, restarted, skipped, quit, daily"};
  out.seconds = Number(a, "seconds", 0, 1e7);
  out.placements = static_cast<int>(WholeNumber(a, "placements", 0, 1'000'000));
  out.undos = static_cast<int>(WholeNumber(a, "undos", 0, 1'000'000));
  out.hints = static_cast<int>(WholeNumber(a, "hints", 0, 1'000'000));
  if (a.contains("daily")) {
    // operator[] on a const Json needs the key to exist, which the contains test has made sure of.
    const Json& d = a["daily"];
    if (!d.is_string() || !DateText(d.get<std::string>())) throw Fault{"attempt: daily: not a date YYYY-MM-DD"};
    out.daily = d.get<std::string>();
  }
  return out;
}

Record ReadRecord(const Json& r, const BatchLimits& limits) {
  if (!r.is_object()) throw Fault{"not an object"};
  Record out;
  out.install = Text(r, "install", 64);
  if (!Hex(out.install, 32, 32)) throw Fault{"install: not 32 lowercase hex digits"};
  out.seq = WholeNumber(r, "seq", 1, INT64_MAX);
  // A game that could not read its level table has no version to send: its day events
  // are kept all the same, under no table.
  if (r.contains("table")) {
    out.table = Text(r, "table", 64);
    if (!Hex(out.table, 8, 64)) throw Fault{"table: not 8 to 64 lowercase hex digits"};
  }
  out.time = Text(r, "time", 19);
  if (!TimeText(out.time)) throw Fault{"time: not YYYY-MM-DD HH:MM:SS"};
  out.service = Text(r, "service", limits.maxText);
  if (out.service != "analytics" && out.service != "social" && out.service != "attribution" && out.service != "game")
    throw Fault{"service: not one of analytics, social, attribution, game"};
  // `call` names the record only when `name` is absent. With neither present, `call` is false and
  // the fault reads "name: missing".
  const bool call = !r.contains("name") && r.contains("call");
  out.name = Text(r, call ? "call" : "name", limits.maxText);
  // Called only for its check; the value itself is kept in the body text.
  if (r.contains("value")) Number(r, "value", -1e15, 1e15);
  for (const char* key : {"parameters", "config"})
    if (r.contains(key) && !r[key].is_object()) throw Fault{std::string(key) + ": not an object"};
  if (out.service == "game") {
    if (out.name != "attempt") throw Fault{"name: the game service sends only attempt"};
    out.attempt = ReadAttempt(Member(r, "attempt"), limits);
  } else if (r.contains("attempt")) {
    throw Fault{"attempt: only with service game"};
  }
  // The whole record is written out again, members not read above included. The size limit counts
  // this compact text, not the spacing the sender used.
  out.body = r.dump();
  if (out.body.size() > limits.maxRecordBytes)
    throw Fault{"longer than " + std::to_string(limits.maxRecordBytes) + " bytes"};
  return out;
}

// Starts from a fresh Batch, so records accepted before the fault are not handed back.
Batch Bad(std::string reason) {
  Batch b;
  b.reason = std::move(reason);
  return b;
}

}  // namespace

Batch ReadBatch(std::string_view body, const BatchLimits& limits) {
  if (body.size() > limits.maxBytes) return Bad("body longer than " + std::to_string(limits.maxBytes) + " bytes");
  if (Depth(body, limits.maxDepth) > limits.maxDepth)
    return Bad("nested deeper than " + std::to_string(limits.maxDepth) + " levels");
  // The last argument turns parse exceptions off: bad text yields a discarded value, tested next.
  Json v = Json::parse(body.begin(), body.end(), nullptr, false);
  if (v.is_discarded()) return Bad("not JSON");
  if (!v.is_array()) return Bad("not a JSON array of records");
  if (v.empty()) return Bad("no records");
  if (v.size() > limits.maxRecords) return Bad("more than " + std::to_string(limits.maxRecords) + " records");
  Batch b;
  b.records.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    try {
      b.records.push_back(ReadRecord(v[i], limits));
    } catch (const Fault& f) {
      return Bad("record " + std::to_string(i + 1) + ": " + f.text);
    }
    // Record 1 is compared with itself and passes, so record 2 is the first that can differ.
    if (b.records.back().install != b.records.front().install)
      return Bad("record " + std::to_string(i + 1) + ": install: differs from record 1's (one install a batch)");
  }
  // Set last, after each record has passed.
  b.ok = true;
  return b;
}

}  // namespace srv
