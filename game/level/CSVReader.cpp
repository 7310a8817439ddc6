#include "game/level/CSVReader.h"

#include "game/level/NumberText.h"
#include "game/level/TableSplit.h"

std::string CSVReader::StripCell(std::string_view cell) {
  // Every quote at either end goes, not just one pair; quotes inside stay as they are.
  const size_t first = cell.find_first_not_of(TRIM_CHARS);
  if (first == std::string_view::npos) return {};
  const size_t last = cell.find_last_not_of(TRIM_CHARS);
  const std::string_view inner = cell.substr(first, last - first + 1);
  std::string out;
  out.reserve(inner.size());
  for (char c : inner)
    if (c != '\\') out += c;
  return out;
}

CSVReader::Value CSVReader::ConvertCell(std::string_view cell) {
  int32_t i = 0;
  if (NumberText::ParseInt32(cell, i)) return i;
  float f = 0;
  if (NumberText::ParseFloat(cell, f)) return f;
  return std::string(cell);
}

std::vector<CSVReader::Record> CSVReader::ReadText(std::string_view text) {
  const std::vector<std::string_view> lines = TableSplit::Lines(text);
  std::vector<Record> records;
  // A header and one data line without a final line break read as nothing.
  if (lines.size() < 3) return records;

  std::vector<std::string> names;
  for (std::string_view name : TableSplit::Cells(lines[0])) names.emplace_back(name);

  std::string carried;  // the first column repeats downwards into empty first cells
  records.reserve(lines.size() - 1);
  for (size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string_view> cells = TableSplit::Cells(lines[l]);
    Record record;
    for (size_t j = 0; j < names.size() && j < cells.size(); ++j) {
      std::string cell = StripCell(cells[j]);
      if (j == 0) {
        if (cell.empty()) cell = carried;
        carried = cell;
      }
      // A repeated column name: the later column wins.
      record.insert_or_assign(names[j], ConvertCell(cell));
    }
    records.push_back(std::move(record));
  }
  return records;
}
