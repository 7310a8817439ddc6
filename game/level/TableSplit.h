#pragma once
#include <string_view>
#include <vector>

// Splitting of table texts into lines and of lines into cells. Pieces are views into the
// text that was split and keep the empty pieces a split yields ("a,b," gives three
// cells; a text ending in a line break gives a last, empty line).
//
// Lines() and Cells() are linear-time. They give the same pieces as splitting with the
// line pattern "\r\n|\n\r|\n|\r" and the cell pattern ,(?=(?:[^"]*"[^"]*")*(?![^"]*"))
// (CSVReader::LINE_SPLIT_RE, SPLIT_RE) through a regular-expression engine: the tests
// and the fuzzer hold them against that split (tests/support/PatternSplit.h).
class TableSplit {
 public:
  static std::vector<std::string_view> Lines(std::string_view text);
  // A comma splits only when an even number of double quotes follows it on the line.
  static std::vector<std::string_view> Cells(std::string_view line);
};
