// The level table parsers (both layouts) over any text. Properties: a parse either
// returns one record per block of seven lines, or throws exactly one LevelTableError
// (no other exception) whose message names the resource and a line ("line N" with N a
// line of the text) or the line count ("N lines"). A record holds Level, Row, Col and
// GoalNumber as the level line writes them, and a 5 x 5 tile table of kinds that exist,
// each the kind its cell spells.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Check.h"
#include "game/level/CSVtoData.h"
#include "game/level/NumberText.h"
#include "game/level/TableSplit.h"

namespace {

constexpr std::string_view kName = "FuzzTable";

bool ValidKind(TileType t) {
  const auto v = static_cast<int32_t>(t);
  return (v >= 0 && v <= 9) || t == TileType::BLANK;
}

TileType KindOf(std::string_view cell) {
  if (cell.empty()) return TileType::BLANK;
  if (cell.size() == 1 && cell[0] >= '1' && cell[0] <= '9') return static_cast<TileType>(cell[0] - '0');
  return TileType::NONE;
}

int32_t IntAt(const std::vector<std::string_view>& cells, size_t c) {
  int32_t v = 0;
  FUZZ_CHECK(c < cells.size() && NumberText::ParseInt32(cells[c], v), "a read record has a cell that is no integer");
  return v;
}

// The message names the resource and either a line of the text or the line count.
void CheckError(const std::string& msg, size_t lineCount) {
  FUZZ_CHECK(msg.rfind(std::string(kName) + ": ", 0) == 0, "error does not start with the resource: " + msg);
  const std::string rest = msg.substr(kName.size() + 2);
  if (rest.rfind("line ", 0) == 0) {
    size_t n = 0, i = 5;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') n = n * 10 + size_t(rest[i++] - '0');
    FUZZ_CHECK(i > 5 && n >= 1 && n <= lineCount, "error names no line of the text: " + msg);
    return;
  }
  const std::string count = std::to_string(lineCount) + " lines";
  FUZZ_CHECK(rest.rfind(count, 0) == 0, "error names neither a line nor the line count: " + msg);
}

// `layout7` the current layout (free line on top, values from cell 1), else the 5x5 one.
void Run(std::string_view text, bool layout7) {
  const auto lines = TableSplit::Lines(text);
  std::vector<LevelData> levels;
  try {
    levels = layout7 ? CSVtoData::ParseLevelsInfo(text, kName) : CSVtoData::ParseLevelsInfo5x5(text, kName);
  } catch (const LevelTableError& e) {
    CheckError(e.what(), lines.size());
    return;
  }
  const size_t top = layout7 ? 1 : 0;
  FUZZ_CHECK((lines.size() - top) % 7 == 0 && levels.size() == (lines.size() - top) / 7,
             std::to_string(levels.size()) + " records from " + std::to_string(lines.size()) + " lines");
  for (size_t k = 0; k < levels.size(); ++k) {
    const LevelData& r = levels[k];
    const size_t b = top + 7 * k;
    const auto head = TableSplit::Cells(lines[b + 1]);
    const size_t first = layout7 ? 1 : 0;
    FUZZ_CHECK(r.Level == IntAt(head, first), "Level not as written");
    if (layout7) {
      FUZZ_CHECK(r.Row == IntAt(head, 2) && r.Col == IntAt(head, 3), "Row or Col not as written");
      FUZZ_CHECK(r.GoalNumber == IntAt(head, 4), "GoalNumber not as written");
    } else {
      FUZZ_CHECK(r.Row == 0 && r.Col == 0, "the 5x5 layout has no Row and Col");
      FUZZ_CHECK(r.GoalNumber == IntAt(head, 1), "GoalNumber not as written");
    }
    // The deck: the integers from the first deck cell up to the first empty cell.
    const size_t deckFrom = layout7 ? 5 : 2;
    size_t n = 0;
    for (size_t c = deckFrom; c < head.size() && !head[c].empty(); ++c, ++n) {
      FUZZ_CHECK(n < r.CardNum.size() && r.CardNum[n] == IntAt(head, c), "deck card not as written");
    }
    FUZZ_CHECK(n == r.CardNum.size(), "deck longer than its cells");
    for (int y = 0; y < LevelData::TableSide; ++y) {
      const auto tiles = TableSplit::Cells(lines[b + 2 + size_t(y)]);
      for (int x = 0; x < LevelData::TableSide; ++x) {
        const TileType t = r.TileTable[size_t(x)][size_t(y)];
        FUZZ_CHECK(ValidKind(t), "tile kind " + std::to_string(int32_t(t)) + " does not exist");
        FUZZ_CHECK(size_t(x) + first < tiles.size() && t == KindOf(tiles[size_t(x) + first]),
                   "tile kind not as its cell spells it");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Run(text, true);
  Run(text, false);
  return 0;
}
