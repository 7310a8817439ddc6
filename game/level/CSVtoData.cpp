/*
 * Turns the text of a level table into LevelData records. Both public parsers run the same Parse
 * and differ only in the Layout they pass, which says where each part stands. Parse checks the
 * line count first, then walks the blocks and reads numbers, deck and tiles from each. The first
 * bad line or cell throws, so a caller never gets part of a table.
 */
#include "game/level/CSVtoData.h"

#include "game/level/NumberText.h"
#include "game/level/OutsideText.h"
#include "game/level/TableSplit.h"

namespace {

std::string Shown(std::string_view cell) { return OutsideText::Quoted(cell); }

std::string Where(std::string_view name, size_t lineIndex) {
  return std::string(name) + ": line " + std::to_string(lineIndex + 1);
}

int32_t Integer(std::string_view name, size_t lineIndex, const std::vector<std::string_view>& cells, size_t c) {
  int32_t v = 0;
  if (!NumberText::ParseInt32(cells[c], v))
    throw LevelTableError(Where(name, lineIndex) + ", cell " + std::to_string(c + 1) + ": " + Shown(cells[c]) +
                          " is not an integer");
  return v;
}

std::vector<std::string_view> CellsAtLeast(std::string_view name, const std::vector<std::string_view>& lines,
                                           size_t lineIndex, size_t need, const char* what) {
  std::vector<std::string_view> cells = TableSplit::Cells(lines[lineIndex]);
  // Guarantees the fixed cells exist, so callers may index below `need` without a check of their
  // own.
  if (cells.size() < need)
    throw LevelTableError(Where(name, lineIndex) + ": " + std::to_string(cells.size()) + " cells, " + what +
                          " needs " + std::to_string(need));
  return cells;
}

// The deck runs from cell `from` to the first empty cell or the end of the line.
void ReadDeck(std::string_view name, size_t lineIndex, const std::vector<std::string_view>& cells, size_t from,
              std::vector<int32_t>& deck) {
  for (size_t c = from; c < cells.size(); ++c) {
    // Cells after the gap are not read: 3,1,,2 gives a deck of 3 and 1.
    if (cells[c].empty()) break;
    deck.push_back(Integer(name, lineIndex, cells, c));
  }
}

std::string LineCountError(std::string_view name, const std::vector<std::string_view>& lines, const char* rule) {
  std::string msg = std::string(name) + ": " + std::to_string(lines.size()) + " lines, " + rule;
  // A final line break can leave an empty last line that upsets the count, so the message points
  // to it.
  if (lines.size() > 1 && lines.back().empty()) msg += " (the text ends in a line break)";
  return msg;
}

}  // namespace

TileType CSVtoData::GetTileType(std::string_view text) {
  if (text.empty()) return TileType::BLANK;
  // Only a single digit makes a card: "7" is kind 7, while "0", "12" or a digit with a space
  // beside it gives NONE.
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '9') return static_cast<TileType>(text[0] - '0');
  return TileType::NONE;
}

std::vector<LevelData> CSVtoData::ParseLevelsInfo(std::string_view text, std::string_view name) {
  return Parse(text, name, kLayout);
}

std::vector<LevelData> CSVtoData::ParseLevelsInfo5x5(std::string_view text, std::string_view name) {
  return Parse(text, name, kLayout5x5);
}

std::vector<LevelData> CSVtoData::Parse(std::string_view text, std::string_view name, const Layout& layout) {
  const std::vector<std::string_view> lines = TableSplit::Lines(text);
  // With one free line, 15 lines give 14 % 7 = 0 and two levels, while 16 leave a remainder of 1
  // and throw. Passing this check means each block has all its seven lines, so the line indexes
  // below stay in range.
  if ((lines.size() - layout.firstBlock) % LinesPerLevel != 0)
    throw LevelTableError(LineCountError(name, lines, layout.countRule));

  std::vector<LevelData> levels;
  levels.reserve(lines.size() / LinesPerLevel);
  for (size_t b = layout.firstBlock; b < lines.size(); b += LinesPerLevel) {
    LevelData r;
    // Line b itself is the block's caption and is not read.
    const size_t levelLine = b + 1;
    const auto cells = CellsAtLeast(name, lines, levelLine, layout.levelCells, "a level line");
    r.Level = Integer(name, levelLine, cells, layout.levelCell);
    if (layout.hasRowCol) {
      r.Row = Integer(name, levelLine, cells, layout.levelCell + 1);
      r.Col = Integer(name, levelLine, cells, layout.levelCell + 2);
    }
    r.GoalNumber = Integer(name, levelLine, cells, layout.goalCell);
    ReadDeck(name, levelLine, cells, layout.goalCell + 1, r.CardNum);
    for (size_t y = 0; y < LevelData::TableSide; ++y) {
      // Tile rows follow the level line: for b = 8 the level is at index 9 and row y = 0 at index
      // 10.
      const size_t tileLine = b + 2 + y;
      const auto tiles = CellsAtLeast(name, lines, tileLine, layout.firstTile + LevelData::TableSide, "a tile line");
      // The table is indexed by column first, then row.
      for (size_t x = 0; x < LevelData::TableSide; ++x) r.TileTable[x][y] = GetTileType(tiles[layout.firstTile + x]);
    }
    levels.push_back(std::move(r));
  }
  return levels;
}
