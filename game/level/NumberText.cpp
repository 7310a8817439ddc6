/*
 * Turns the text of a table cell into a number, or returns false and leaves the output untouched.
 * Both parsers trim white space and then check the characters by hand. The integer parser computes
 * the value itself, while the float parser copies the checked text without its commas and hands
 * that copy to a stream.
 */
#include "game/level/NumberText.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace {

// The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
// return.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsSpace(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsSpace(t.back())) t.remove_suffix(1);
  return t;
}

}  // namespace

bool NumberText::ParseInt32(std::string_view text, int32_t& out) {
  std::string_view t = Trim(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return false;
  // Accumulate as a negative number so that INT32_MIN fits.
  int64_t value = 0;
  for (char c : t) {
    if (!IsDigit(c)) return false;
    // "12" and "-12" both run 0, -1, -12 here; the sign is applied after the loop.
    value = value * 10 - (c - '0');
    // Checked after each digit, so a very long run of digits stops here before it could overflow
    // the 64 bits.
    if (value < static_cast<int64_t>(std::numeric_limits<int32_t>::min())) return false;
  }
  if (!negative) {
    value = -value;
    // 2147483648 gets through the loop because its negative fits, so without a minus sign it is
    // refused here.
    if (value > std::numeric_limits<int32_t>::max()) return false;
  }
  out = static_cast<int32_t>(value);
  return true;
}

bool NumberText::ParseFloat(std::string_view text, float& out) {
  const std::string_view t = Trim(text);
  std::string plain;  // the text without group separators, for the conversion
  plain.reserve(t.size());
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
  // Counts digits on both sides of the point: "5." and ".5" pass, a lone "." does not.
  size_t digits = 0;
  // Integer part: a group separator may follow any digit of it.
  while (i < t.size() && (IsDigit(t[i]) || (t[i] == ',' && digits > 0))) {
    if (t[i] != ',') {
      plain += t[i];
      ++digits;
    }
    ++i;
  }
  if (i < t.size() && t[i] == '.') {
    plain += t[i++];
    while (i < t.size() && IsDigit(t[i])) {
      plain += t[i++];
      ++digits;
    }
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    plain += t[i++];
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
    size_t expDigits = 0;
    while (i < t.size() && IsDigit(t[i])) {
      plain += t[i++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;

  std::istringstream in(plain);
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  if (in.fail()) {
    // Only a value beyond the double range fails here; the grammar above is valid.
    const bool negative = plain[0] == '-';
    // The sign of the exponent tells which end was passed: "1e-999" becomes 0 and "1e999"
    // infinity.
    const bool tiny = plain.find("e-") != std::string::npos || plain.find("E-") != std::string::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (negative) value = -value;
  }
  out = static_cast<float>(value);
  return true;
}
