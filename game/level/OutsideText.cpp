/*
 * Turns bytes from outside into printable ASCII for error lines. The public calls share one loop
 * and differ in the limit, the surrounding quotes and whether a quote is escaped.
 */
#include "game/level/OutsideText.h"

#include <cstdio>

namespace {
// A quote inside quoted text is escaped too, so the quotes always show where it ends.
std::string Escape(std::string_view outside, size_t max, bool quoted) {
  std::string out;
  // max counts bytes read, not characters written: 40 control bytes come out as 160 characters.
  for (size_t i = 0; i < outside.size() && i < max; ++i) {
    const auto c = static_cast<unsigned char>(outside[i]);
    if (c < 0x20 || c >= 0x7f || c == '\\' || (quoted && c == '"')) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (outside.size() > max) out += "...";
  return out;
}
}  // namespace

std::string OutsideText::Quoted(std::string_view outside, size_t max) { return '"' + Escape(outside, max, true) + '"'; }

std::string OutsideText::Escaped(std::string_view outside, size_t max) { return Escape(outside, max, false); }

std::string OutsideText::Path(std::string_view path) { return Escape(path, 512, false); }
