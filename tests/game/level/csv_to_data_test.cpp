/*
 * Checks how level tables turn into level data, and how a bad table is reported. Tables are
 * assembled from blocks of seven lines that a test alters in one place, then parsed; failures come
 * back as the error's text through a helper. The current layout has a title line and board sizes,
 * the older one has neither. Numbers on the level line are parsed leniently, while tile cells are
 * matched by their exact text.
 */
#include "game/level/CSVtoData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One level block: a caption line, the level line, five tile lines.
struct Block {
  // After an empty first cell come level 1, 2 rows, 3 columns and goal 4; the cells from the sixth
  // on are the deck, here 1 and 2.
  std::string levelLine = ",1,2,3,4,1,2";
  std::vector<std::string> tiles = {",0,1,,0,0", ",0,0,0,0,0", ",0,0,0,0,0", ",0,0,0,0,0", ",0,0,0,0,0"};
};

// Joins the lines without a final break, because a break there would count as one more line: three
// blocks give 1 + 7 * 3 = 22.
std::string Table(const std::vector<Block>& blocks) {
  std::string t = "title,Level,Row,Col,GoalNumber,Cards";
  for (size_t i = 0; i < blocks.size(); ++i) {
    t += "\n#" + std::to_string(i + 1) + "\n" + blocks[i].levelLine;
    for (const auto& line : blocks[i].tiles) t += "\n" + line;
  }
  return t;
}

// Turns the outcome into text, so that a table accepted by mistake fails the comparison as "no
// error". Another exception type is not caught and fails the test by itself.
std::string ErrorOf(const std::string& text) {
  try {
    CSVtoData::ParseLevelsInfo(text, "LevelDesign");
  } catch (const LevelTableError& e) {
    return e.what();
  }
  return "no error";
}

TEST(CSVtoData, ReadsEveryBlockInOrder) {
  Block a, b, c;
  // Spaces around a number and leading zeros are accepted: " 3 " reads as 3 and "007" as 7.
  b.levelLine = ",20, 3 ,4,007,5,6,7,8";
  c.levelLine = ",30,5,5,9";
  const auto levels = CSVtoData::ParseLevelsInfo(Table({a, b, c}), "LevelDesign");
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].Level, 1);
  EXPECT_EQ(levels[0].Row, 2);
  EXPECT_EQ(levels[0].Col, 3);
  EXPECT_EQ(levels[0].GoalNumber, 4);
  EXPECT_EQ(levels[0].CardNum, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(levels[1].Level, 20);
  EXPECT_EQ(levels[1].Row, 3);
  EXPECT_EQ(levels[1].GoalNumber, 7);
  EXPECT_EQ(levels[1].CardNum, (std::vector<int32_t>{5, 6, 7, 8}));
  EXPECT_TRUE(levels[2].CardNum.empty());  // five cells: no deck at all
}

TEST(CSVtoData, TableIndexedByColumnThenRow) {
  Block a;
  a.tiles = {",0,1,2,3,4", ",5,6,7,8,9", ",,0,,0,", ",0,0,0,0,0", ",9,0,0,0,1"};
  const auto levels = CSVtoData::ParseLevelsInfo(Table({a}), "LevelDesign");
  const auto& t = levels.at(0).TileTable;
  // The first index is the column and the second the row, the reverse of the text's order: the 5
  // that opens the second tile line is at [0][1].
  EXPECT_EQ(t[1][0], TileType::NO_1);
  EXPECT_EQ(t[4][0], TileType::NO_4);
  EXPECT_EQ(t[0][1], TileType::NO_5);
  EXPECT_EQ(t[0][2], TileType::BLANK);
  EXPECT_EQ(t[1][2], TileType::NONE);
  EXPECT_EQ(t[4][4], TileType::NO_1);
  EXPECT_EQ(t[0][4], TileType::NO_9);
}

TEST(CSVtoData, TileRuleMatchesTheWholeCellText) {
  struct Case {
    std::string cell;
    TileType kind;
  };
  const Case cases[] = {{"0", TileType::NONE},  {"7", TileType::NO_7},  {"", TileType::BLANK},
                        {"10", TileType::NONE}, {" 7", TileType::NONE}, {"\"7\"", TileType::NONE},
                        {"x", TileType::NONE},  {"-1", TileType::NONE}, {"9", TileType::NO_9}};
  for (const auto& c : cases) {
    Block a;
    // The third tile line, third cell after the empty first one, lands at [2][2]. The text is not
    // trimmed or unquoted, so " 7" is a plain free tile and not a 7.
    a.tiles[2] = ",0,0," + c.cell + ",0,0";
    const auto levels = CSVtoData::ParseLevelsInfo(Table({a}), "LevelDesign");
    EXPECT_EQ(levels.at(0).TileTable[2][2], c.kind) << "\"" << c.cell << "\"";
  }
}

// An empty cell ends the deck, and the 5 after it is dropped. When the first deck cell is empty,
// the deck is empty.
TEST(CSVtoData, DeckStopsAtTheFirstEmptyCell) {
  Block a;
  a.levelLine = ",1,2,3,4,1,2,3,4,,5";
  Block b;
  b.levelLine = ",1,2,3,4,,5";
  const auto levels = CSVtoData::ParseLevelsInfo(Table({a, b}), "LevelDesign");
  EXPECT_EQ(levels[0].CardNum, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_TRUE(levels[1].CardNum.empty());
}

TEST(CSVtoData, CellsBeyondTheReadOnesAndUnusedTilesDoNotMatter) {
  Block a;
  a.levelLine = ",1,3,4,0,2";
  // Unknown text such as x or q reads as a free tile, and cells past the sixth are not looked at,
  // so neither raises an error.
  a.tiles = {",0,0,0,0,,junk", ",0,0,0,0,x", ",0,0,0,0,0,", ",q,q,q,q,q", ",,,,,"};
  EXPECT_NO_THROW(CSVtoData::ParseLevelsInfo(Table({a}), "LevelDesign"));
}

TEST(CSVtoData, LineCountMustBeOnePlusSevenPerLevel) {
  const std::string three = Table({Block{}, Block{}, Block{}});
  EXPECT_EQ(CSVtoData::ParseLevelsInfo(three, "LevelDesign").size(), 3u);
  EXPECT_EQ(ErrorOf(three + "\n"),
            "LevelDesign: 23 lines, a table of N levels has 1 + 7N (the text ends in a line break)");
  // Cutting at the last break removes one whole line, leaving 21.
  EXPECT_EQ(ErrorOf(three.substr(0, three.rfind('\n'))), "LevelDesign: 21 lines, a table of N levels has 1 + 7N");
  // A lone title line is a table of no levels.
  EXPECT_TRUE(CSVtoData::ParseLevelsInfo("title", "LevelDesign").empty());
  EXPECT_TRUE(CSVtoData::ParseLevelsInfo("", "LevelDesign").empty());
}

TEST(CSVtoData, OneErrorNamesLineAndCell) {
  struct Case {
    int block;
    std::string levelLine;
    int tileLine;  // -1: keep the tiles
    std::string tile;
    std::string error;
  };
  // Lines and cells count from 1. Level lines are at 3 and 10, and the second block's last tile
  // line is at 15. An unpaired quote changes how a line splits, hence 2 cells instead of 5, and an
  // unprintable byte appears escaped in the message.
  const Case cases[] = {
      {1, ",1,x,3,4", -1, "", "LevelDesign: line 10, cell 3: \"x\" is not an integer"},
      {0, ",1,2,3,4,5,1.5", -1, "", "LevelDesign: line 3, cell 7: \"1.5\" is not an integer"},
      {0, ",9999999999,2,3,4", -1, "", "LevelDesign: line 3, cell 2: \"9999999999\" is not an integer"},
      {0, ",,2,3,4", -1, "", "LevelDesign: line 3, cell 2: \"\" is not an integer"},
      {0, ",1,2,3", -1, "", "LevelDesign: line 3: 4 cells, a level line needs 5"},
      {1, ",1,2,3,4", 4, ",0,0,0,0", "LevelDesign: line 15: 5 cells, a tile line needs 6"},
      {0, ",1,2,\x01\"z,4", -1, "", "LevelDesign: line 3: 2 cells, a level line needs 5"},
      {0, ",1,2,\x01z,4", -1, "", "LevelDesign: line 3, cell 4: \"\\x01z\" is not an integer"},
  };
  for (const auto& c : cases) {
    std::vector<Block> blocks(2);
    blocks[static_cast<size_t>(c.block)].levelLine = c.levelLine;
    // The check for -1 must come before the cast, which would turn it into a huge index.
    if (c.tileLine >= 0) blocks[static_cast<size_t>(c.block)].tiles[static_cast<size_t>(c.tileLine)] = c.tile;
    EXPECT_EQ(ErrorOf(Table(blocks)), c.error) << c.levelLine;
  }
}

TEST(CSVtoData, HugeAndBinaryCellsGiveAShortError) {
  Block a;
  a.levelLine = ",1,2,3," + std::string(100000, 'z');
  const std::string error = ErrorOf(Table({a}));
  // The message has to shorten the 100000-character cell and still say where it is.
  EXPECT_LT(error.size(), 120u);
  EXPECT_NE(error.find("line 3, cell 5"), std::string::npos);

  std::string garbage;
  for (int i = 0; i < 100000; ++i) garbage += static_cast<char>((i * 131) % 256);
  const std::string g = ErrorOf(garbage);
  // The table's name must open the message, which also rules out "no error"; the next check keeps
  // raw line breaks from the garbage out of it.
  EXPECT_EQ(g.rfind("LevelDesign: ", 0), 0u) << g;
  EXPECT_EQ(g.find('\n'), std::string::npos);
}

// A level line here starts directly with level and goal, followed by the deck: 3, 7, then 1 and 2
// up to the empty cell. Row and Col stay 0 because the layout does not give them.
TEST(CSVtoData, OlderLayoutHasNoTitleLineAndNoSize) {
  const std::string text =
      "#1\n3,7,1,2,,4\n0,1,,0,0\n0,0,0,0,0\n0,0,0,0,0\n0,0,0,0,0\n0,0,0,0,2\n"
      "#2\n4,5\n0,0,0,0,0\n0,0,0,0,0\n0,0,0,0,0\n0,0,0,0,0\n0,0,0,0,0";
  const auto levels = CSVtoData::ParseLevelsInfo5x5(text, "Old");
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].Level, 3);
  EXPECT_EQ(levels[0].GoalNumber, 7);
  EXPECT_EQ(levels[0].Row, 0);
  EXPECT_EQ(levels[0].Col, 0);
  EXPECT_EQ(levels[0].CardNum, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(levels[0].TileTable[1][0], TileType::NO_1);
  EXPECT_EQ(levels[0].TileTable[2][0], TileType::BLANK);
  EXPECT_EQ(levels[0].TileTable[4][4], TileType::NO_2);
  EXPECT_TRUE(levels[1].CardNum.empty());
  // Two levels take 14 lines; the added break makes a fifteenth, which this layout refuses too.
  EXPECT_THROW(CSVtoData::ParseLevelsInfo5x5(text + "\n", "Old"), LevelTableError);
}

}  // namespace
