#pragma once
// The reference split of the table texts: the line and cell patterns through PCRE2, an
// independent model of TableSplit's fast splits that only the tests, the fuzzer and the
// bench hold them against. The game splits without it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pattern_split_detail {

struct CompiledPattern {
  pcre2_code* code = nullptr;
  pcre2_match_data* match = nullptr;
  pcre2_match_context* context = nullptr;
  pcre2_jit_stack* stack = nullptr;

  CompiledPattern() = default;
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;
  ~CompiledPattern() {
    if (context) pcre2_match_context_free(context);
    if (stack) pcre2_jit_stack_free(stack);
    if (match) pcre2_match_data_free(match);
    if (code) pcre2_code_free(code);
  }
};

inline std::unique_ptr<CompiledPattern> Compile(std::string_view pattern) {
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
  if (pcre2_jit_compile(p->code, PCRE2_JIT_COMPLETE) == 0) {
    // The lookahead repeats a group once per quote pair; long quoted lines need more
    // than the default 32 KiB of JIT stack.
    p->stack = pcre2_jit_stack_create(32 * 1024, 64 * 1024 * 1024, nullptr);
    pcre2_jit_stack_assign(p->context, nullptr, p->stack);
  }
  return p;
}

inline CompiledPattern& Cached(std::string_view pattern) {
  static std::map<std::string, std::unique_ptr<CompiledPattern>, std::less<>> cache;
  auto it = cache.find(pattern);
  if (it == cache.end()) it = cache.emplace(std::string(pattern), Compile(pattern)).first;
  return *it->second;
}

}  // namespace pattern_split_detail

// Splits `subject` at every match of `pattern` (PCRE2, JIT when available), left to
// right, the way a regular-expression split does. Compiled patterns are cached.
// Throws std::runtime_error when the pattern does not compile or a match fails.
inline std::vector<std::string_view> PatternSplit(std::string_view subject, std::string_view pattern) {
  pattern_split_detail::CompiledPattern& p = pattern_split_detail::Cached(pattern);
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
