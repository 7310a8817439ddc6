#pragma once
#include <string>
#include <string_view>

namespace srv {

// Outside text in a log line: control and non-ASCII bytes as \xNN, cut after `max`
// bytes with "...", so a client can neither forge a line nor flood the log. Escaped text
// is printable ASCII, so escaping it again changes nothing.
inline std::string Escaped(std::string_view text, size_t max = 120) {
  static const char* const hex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == max) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace srv
