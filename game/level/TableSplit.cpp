/*
 * Cuts a text into lines and a line into cells in hand-written scans. Both move a start mark past
 * each separator and push the rest after the loop, so even an empty text gives one empty piece.
 */
#include "game/level/TableSplit.h"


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
    if (i + 1 < n && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r'))) len = 2;
    out.push_back(text.substr(start, i - start));
    i += len;
    start = i;
  }
  out.push_back(text.substr(start));
  return out;
}

std::vector<std::string_view> TableSplit::Cells(std::string_view line) {
  // Counted in full first, then down along the way, so it is the number of quotes still ahead. In
  // "a,b",c the first comma has one ahead and stays; the second has none and splits.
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
