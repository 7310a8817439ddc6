#include "game/level/TableSplit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/level/CSVReader.h"
#include "support/PatternSplit.h"

namespace {

std::vector<std::string> Strings(const std::vector<std::string_view>& pieces) {
  return {pieces.begin(), pieces.end()};
}

std::vector<std::string> ByLinePattern(std::string_view text) {
  return Strings(PatternSplit(text, CSVReader::LINE_SPLIT_RE));
}
std::vector<std::string> ByCellPattern(std::string_view line) {
  return Strings(PatternSplit(line, CSVReader::SPLIT_RE));
}

using Pieces = std::vector<std::string>;

struct SplitCase {
  std::string text;
  Pieces expected;
};

TEST(TableSplit, CellsKeepEmptyPiecesAndQuotedCommas) {
  const std::vector<SplitCase> cases = {
      {"", {""}},
      {"a,b,", {"a", "b", ""}},
      {",", {"", ""}},
      {",,a", {"", "", "a"}},
      {"x,\"p,q\"", {"x", "\"p,q\""}},
      {"\"a,b\",\"c,d\",e", {"\"a,b\"", "\"c,d\"", "e"}},
      // A comma with an odd number of quotes after it does not split.
      {"a,\"b,c", {"a,\"b", "c"}},
      {"a,b\"c,d", {"a,b\"c", "d"}},
      {"a,b,\"c", {"a,b,\"c"}},
      {"\"\"\"x\"\"\",y", {"\"\"\"x\"\"\"", "y"}},
      {"a,\"\",b", {"a", "\"\"", "b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Strings(TableSplit::Cells(c.text)), c.expected) << c.text;
    EXPECT_EQ(ByCellPattern(c.text), c.expected) << c.text;
  }
}

TEST(TableSplit, LinesBreakAtEachLineEndingInPatternOrder) {
  const std::vector<SplitCase> cases = {
      {"", {""}},
      {"a", {"a"}},
      {"a\n", {"a", ""}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\rb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      // LF CR is one break, so LF CR LF is that break and a lone LF.
      {"a\n\r\nb", {"a", "", "b"}},
      {"\r\r", {"", "", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Strings(TableSplit::Lines(c.text)), c.expected);
    EXPECT_EQ(ByLinePattern(c.text), c.expected);
  }
}

// The fast split must give the pieces of the patterns on anything a table may hold.
TEST(TableSplit, FastPathMatchesPatternsOnRandomText) {
  std::mt19937 rng(7);
  const std::string alphabet = "ab1 ,,,\"\"\\\r\n\t\x01\xff";
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int len = static_cast<int>(rng() % 40);
    for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
    ASSERT_EQ(Strings(TableSplit::Lines(text)), ByLinePattern(text)) << round;
    for (std::string_view line : TableSplit::Lines(text))
      ASSERT_EQ(Strings(TableSplit::Cells(line)), ByCellPattern(line)) << round << ": " << line;
  }
}

TEST(TableSplit, FastPathMatchesPatternsOnLongQuotedLine) {
  // Thousands of quote pairs make the lookahead repeat its group many times over.
  std::mt19937 rng(11);
  std::string line;
  for (int i = 0; i < 12000; ++i) line += "\"x,\","[rng() % 5];
  EXPECT_EQ(Strings(TableSplit::Cells(line)), ByCellPattern(line));
}

TEST(TableSplit, HundredThousandCharacterLineSplitsIntoEveryCell) {
  std::string line;
  for (int i = 0; i < 50000; ++i) line += "1,";
  const auto cells = TableSplit::Cells(line);
  ASSERT_EQ(cells.size(), 50001u);
  EXPECT_EQ(cells.front(), "1");
  EXPECT_EQ(cells.back(), "");
}

}  // namespace
