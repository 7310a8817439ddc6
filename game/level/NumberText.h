#pragma once
#include <cstdint>
#include <string_view>

// Number reading for table cells, always in the C locale: the decimal separator is the
// point and the group separator the comma, whatever the device is set to.
class NumberText {
 public:
  // The whole text is an optional sign and decimal digits, with white space allowed
  // around them, and the value fits 32 bits ("007" is 7, " 12 " is 12).
  static bool ParseInt32(std::string_view text, int32_t& out);
  // The integer form plus group separators in the integer part, a decimal point and an
  // exponent ("1e3", "1.5", "1,000.5"). Values beyond the float range read as infinity.
  static bool ParseFloat(std::string_view text, float& out);
};
