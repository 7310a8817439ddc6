/*
 * Cuts a text into views at line breaks, at commas outside quotes, or at the matches of a PCRE2
 * pattern. The two hand-written scans keep no state between calls, while the pattern split takes
 * its compiled pattern from a cache that lives as long as the program. In each of them start is
 * the position just after the last separator, and the rest is pushed at the end, so an empty input
 * gives one empty piece. The views point into the caller's text, which must outlive them.
 */
#include "game/level/TableSplit.h"

// Must stand before the include: it makes the unsuffixed PCRE2 names mean the 8-bit versions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

std::vector<std::string_view> TableSplit::Lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    // CR LF and LF CR are one break each; the alternatives are tried in that order.
    size_t len = 1;
    // "\n\r\n" is LF CR and then LF, two breaks; "\n\n" is two breaks as well.
    if (i + 1 < n && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r'))) len = 2;
    out.push_back(text.substr(start, i - start));
    i += len;
    start = i;
  }
  out.push_back(text.substr(start));
  return out;
}

std::vector<std::string_view> TableSplit::Cells(std::string_view line) {
  // Holds the number of quotes to the right of the scan position, so one count up front replaces a
  // look ahead at every comma. In a,"b,c",d the three commas see 2, 1 and 0 quotes, which gives
  // the cells a, "b,c" and d. The quotes stay in the cell.
  size_t quotesAfter = 0;
  for (char c : line) quotesAfter += (c == '"');
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      --quotesAfter;
    } else if (c == ',' && quotesAfter % 2 == 0) {
      out.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(line.substr(start));
  return out;
}

namespace {

// Owns the PCRE2 objects of one pattern. Copying is off because two copies would free the same
// handles.
struct CompiledPattern {
  pcre2_code* code = nullptr;
  pcre2_match_data* match = nullptr;
  pcre2_match_context* context = nullptr;
  pcre2_jit_stack* stack = nullptr;

  CompiledPattern() = default;
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;
  // Each handle may still be null, as when compiling throws or no JIT stack was made.
  ~CompiledPattern() {
    if (context) pcre2_match_context_free(context);
    if (stack) pcre2_jit_stack_free(stack);
    if (match) pcre2_match_data_free(match);
    if (code) pcre2_code_free(code);
  }
};

std::unique_ptr<CompiledPattern> Compile(std::string_view pattern) {
  auto p = std::make_unique<CompiledPattern>();
  int err = 0;
  PCRE2_SIZE offset = 0;
  // Byte mode, no UTF check: tables may hold arbitrary bytes and must still split.
  p->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &err, &offset,
                          nullptr);
  if (!p->code) {
    PCRE2_UCHAR msg[256];
    pcre2_get_error_message(err, msg, sizeof msg);
    throw std::runtime_error("pattern does not compile: " + std::string(reinterpret_cast<char*>(msg)));
  }
  p->match = pcre2_match_data_create_from_pattern(p->code, nullptr);
  p->context = pcre2_match_context_create(nullptr);
  // When JIT is not available, no stack is made and pcre2_match falls back to its interpreter.
  if (pcre2_jit_compile(p->code, PCRE2_JIT_COMPLETE) == 0) {
    // The lookahead repeats a group once per quote pair; long quoted lines need more
    // than the default 32 KiB of JIT stack.
    p->stack = pcre2_jit_stack_create(32 * 1024, 64 * 1024 * 1024, nullptr);
    pcre2_jit_stack_assign(p->context, nullptr, p->stack);
  }
  return p;
}

// A pattern that fails to compile throws before anything is inserted, so the cache holds working
// patterns only. The map owns pointers, so a returned reference stays good when more patterns are
// added.
CompiledPattern& Cached(std::string_view pattern) {
  static std::map<std::string, std::unique_ptr<CompiledPattern>, std::less<>> cache;
  auto it = cache.find(pattern);
  if (it == cache.end()) it = cache.emplace(std::string(pattern), Compile(pattern)).first;
  return *it->second;
}

}  // namespace

std::vector<std::string_view> TableSplit::ByPattern(std::string_view subject, std::string_view pattern) {
  CompiledPattern& p = Cached(pattern);
  const auto* data = reinterpret_cast<PCRE2_SPTR>(subject.data());
  std::vector<std::string_view> out;
  size_t start = 0;
  size_t from = 0;
  while (from <= subject.size()) {
    const int rc = pcre2_match(p.code, data, subject.size(), from, 0, p.match, p.context);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) {
      PCRE2_UCHAR msg[256];
      pcre2_get_error_message(rc, msg, sizeof msg);
      throw std::runtime_error("pattern match failed: " + std::string(reinterpret_cast<char*>(msg)));
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(p.match);
    // The offsets lie in the shared match data, which the next match overwrites, so they are
    // copied out first.
    const size_t ms = ov[0], me = ov[1];
    if (me == ms) {
      // Neither table pattern can match empty; stepping past one keeps the scan finite.
      from = ms + 1;
      continue;
    }
    out.push_back(subject.substr(start, ms - start));
    start = me;
    from = me;
  }
  out.push_back(subject.substr(start));
  return out;
}
