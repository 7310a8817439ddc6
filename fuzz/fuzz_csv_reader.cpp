// The general table reader over any text. Properties:
//  - the fast line and cell splits give exactly the pieces of the reference
//    regular-expression split;
//  - a header plus at least one data line and a break gives one record per data line,
//    else none;
//  - a record holds one entry per distinct column name among the cells the line has,
//    so never more entries than there are column names;
//  - each value is the converted, stripped cell (the first column carried downwards).
#include <cstddef>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Check.h"
#include "game/level/CSVReader.h"
#include "game/level/TableSplit.h"
#include "tests/support/PatternSplit.h"

namespace {

std::string Pieces(const std::vector<std::string_view>& v) {
  std::string s = std::to_string(v.size()) + " pieces:";
  for (auto p : v) s += " [" + std::string(p.substr(0, 30)) + "]";
  return s;
}

bool SameValue(const CSVReader::Value& a, const CSVReader::Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a)) {
    const float g = std::get<float>(b);
    return *f == g || (*f != *f && g != g);  // NaN cannot come from a cell, but stay exact
  }
  return a == b;
}

// An independent reading of a whole-number cell: strtoll over the cell, nothing but
// white space after it, and within 32 bits.
bool OracleInt(const std::string& cell, int32_t& out) {
  if (cell.find('\0') != std::string::npos) return false;
  const char* s = cell.c_str();
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  if (!*s) return false;
  if ((*s == '+' || *s == '-') && !(s[1] >= '0' && s[1] <= '9')) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  if (end == s || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  while (*end == ' ' || (*end >= '\t' && *end <= '\r')) ++end;
  if (*end) return false;
  out = int32_t(v);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto lines = TableSplit::Lines(text);
  const auto refLines = PatternSplit(text, CSVReader::LINE_SPLIT_RE);
  FUZZ_CHECK(lines == refLines, "lines " + Pieces(lines) + " vs reference " + Pieces(refLines));
  for (auto line : lines) {
    const auto cells = TableSplit::Cells(line);
    const auto refCells = PatternSplit(line, CSVReader::SPLIT_RE);
    FUZZ_CHECK(cells == refCells, "cells " + Pieces(cells) + " vs reference " + Pieces(refCells));
  }

  const std::vector<CSVReader::Record> records = CSVReader::ReadText(text);
  if (lines.size() < 3) {
    FUZZ_CHECK(records.empty(), "records from fewer than three lines");
    return 0;
  }
  FUZZ_CHECK(records.size() == lines.size() - 1, "one record per data line");

  std::vector<std::string> names;
  for (auto n : TableSplit::Cells(lines[0])) names.emplace_back(n);
  std::string carried;
  for (size_t r = 0; r < records.size(); ++r) {
    const auto cells = TableSplit::Cells(lines[r + 1]);
    const size_t used = std::min(names.size(), cells.size());
    const std::set<std::string> present(names.begin(), names.begin() + std::ptrdiff_t(used));
    const auto& rec = records[r];
    FUZZ_CHECK(rec.size() <= names.size(), "more entries than column names");
    FUZZ_CHECK(rec.size() == present.size(), "record " + std::to_string(r) + " has " + std::to_string(rec.size()) +
                                                 " entries for " + std::to_string(present.size()) + " names");
    for (const auto& [key, value] : rec) FUZZ_CHECK(present.count(key) == 1, "entry under a name not in the header");
    // The later of two columns of the same name wins.
    for (size_t j = 0; j < used; ++j) {
      std::string cell = CSVReader::StripCell(cells[j]);
      if (j == 0) {
        if (cell.empty()) cell = carried;
        carried = cell;
      }
      bool later = false;
      for (size_t k = j + 1; k < used; ++k) later |= names[k] == names[j];
      if (later) continue;
      auto it = rec.find(names[j]);
      FUZZ_CHECK(it != rec.end(), "missing entry");
      FUZZ_CHECK(SameValue(it->second, CSVReader::ConvertCell(cell)), "value is not the converted cell");
      int32_t want = 0;
      const bool whole = OracleInt(cell, want);
      const auto* got = std::get_if<int32_t>(&it->second);
      FUZZ_CHECK(whole == (got != nullptr), "cell \"" + cell.substr(0, 40) + "\": whole number read wrongly");
      if (got) FUZZ_CHECK(*got == want, "cell \"" + cell.substr(0, 40) + "\" read as " + std::to_string(*got));
      if (auto* str = std::get_if<std::string>(&it->second)) FUZZ_CHECK(*str == cell, "text cell changed");
    }
  }
  return 0;
}
