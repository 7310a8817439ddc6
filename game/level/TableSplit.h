#pragma once
#include <string_view>
#include <vector>

// Splitting of table texts into lines and of lines into cells. Pieces are views into the
// text that was split and keep the empty pieces a split yields ("a,b," gives three
// cells; a text ending in a line break gives a last, empty line).
//
// Lines() and Cells() are the linear-time fast path used by the readers. They give the
// same pieces as splitting with the line pattern "\r\n|\n\r|\n|\r" and the cell pattern
// ,(?=(?:[^"]*"[^"]*")*(?![^"]*")) through PCRE2; ByPattern() is that reference split,
// and the tests compare the two on random and hand-made lines.
class TableSplit {
 public:
  static std::vector<std::string_view> Lines(std::string_view text);
  // A comma splits only when an even number of double quotes follows it on the line.
  static std::vector<std::string_view> Cells(std::string_view line);

  // Splits `subject` at every match of `pattern` (PCRE2, JIT when available), left to
  // right, the way a regular-expression split does. Compiled patterns are cached.
  // Throws std::runtime_error when the pattern does not compile or a match fails.
  static std::vector<std::string_view> ByPattern(std::string_view subject, std::string_view pattern);
};
