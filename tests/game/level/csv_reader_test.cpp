/*
 * Pins how CSV text becomes records keyed by header name, with cells held as an integer, a float
 * or a string. Text is split into lines and cells, and cells are then stripped and converted, so
 * the tests cover line counts, the carried first column, quoting and number forms. Several of the
 * results are peculiar to this reader, and level data read through it would change with them.
 */
#include "game/level/CSVReader.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

using Value = CSVReader::Value;

// A header and one data line are not enough: the same text with a final break has a third, empty
// line and gives two records.
TEST(CSVReader, TwoLinesWithoutFinalBreakReadAsNothing) {
  EXPECT_TRUE(CSVReader::ReadText("a,b\n1,2").empty());
}

TEST(CSVReader, FinalBreakAddsARecordCarryingTheFirstCell) {
  const auto records = CSVReader::ReadText("a,b\n1,2\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].at("a"), Value(int32_t{1}));
  EXPECT_EQ(records[0].at("b"), Value(int32_t{2}));
  // The empty last line has one empty cell: it takes the carried first cell, and no b.
  ASSERT_EQ(records[1].size(), 1u);
  EXPECT_EQ(records[1].at("a"), Value(int32_t{1}));
}

TEST(CSVReader, FirstColumnCarriesDownOnlyAfterANonEmptyCell) {
  const auto records = CSVReader::ReadText("k,v\n,0\nx,1\n\"\",2\n,3");
  ASSERT_EQ(records.size(), 4u);
  // Nothing has been read yet that could be carried, so the empty cell stays an empty string.
  EXPECT_EQ(records[0].at("k"), Value(std::string()));
  EXPECT_EQ(records[1].at("k"), Value(std::string("x")));
  EXPECT_EQ(records[2].at("k"), Value(std::string("x")));  // "" strips to empty
  EXPECT_EQ(records[3].at("k"), Value(std::string("x")));
}

TEST(CSVReader, QuotedCellKeepsItsComma) {
  const auto records = CSVReader::ReadText("a,b\nx,\"p,q\"\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].at("a"), Value(std::string("x")));
  EXPECT_EQ(records[0].at("b"), Value(std::string("p,q")));
}

TEST(CSVReader, CellConversionInTheCLocale) {
  struct Case {
    std::string cell;
    Value expected;
  };
  const Case cases[] = {
      {"007", int32_t{7}},
      {" 12 ", int32_t{12}},
      {"-5", int32_t{-5}},
      {"+5", int32_t{5}},
      {"2147483647", int32_t{2147483647}},
      {"-2147483648", int32_t{-2147483647 - 1}},
      {"2147483648", 2147483648.0f},  // too big for 32 bits, still a float
      {"1e3", 1000.0f},
      {"1.5", 1.5f},
      {"1,000.5", 1000.5f},
      {".5", 0.5f},
      {"1,5", 15.0f},  // the comma groups digits, it is not a decimal separator
      {"abc", std::string("abc")},
      {"1 2", std::string("1 2")},
      {"", std::string()},
      {"e3", std::string("e3")},
      {"1e", std::string("1e")},
      {"a\\b", std::string("ab")},                 // backslashes go
      {"\"\"q\"\"", std::string("q")},             // every quote at the ends goes
      {"\"a\"\"b\"", std::string("a\"\"b")},       // a doubled quote inside stays
      {"\" 12 \"", int32_t{12}},
  };
  for (const auto& c : cases) {
    // Stripping comes first: quotes around " 12 " go, and the rest converts to 12. The comparison
    // includes the held type, so an integer 1000 would not equal the expected 1000.0f.
    const Value got = CSVReader::ConvertCell(CSVReader::StripCell(c.cell));
    EXPECT_EQ(got, c.expected) << c.cell;
  }
}

// Header names are not stripped like cells, so the key keeps its quotes. Under the repeated name d
// the value 3 replaces 2.
TEST(CSVReader, HeaderNamesKeepQuotesAndLaterDuplicateWins) {
  const auto records = CSVReader::ReadText("\"q\",d,d\n1,2,3\n4");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].count("q"), 0u);
  EXPECT_EQ(records[0].at("\"q\""), Value(int32_t{1}));
  EXPECT_EQ(records[0].at("d"), Value(int32_t{3}));
  EXPECT_EQ(records[1].size(), 1u);  // a short line gives a short record
}

TEST(CSVReader, ExtraCellsAreIgnored) {
  const auto records = CSVReader::ReadText("a\n1,2,3\n\n");
  // The two breaks at the end leave two empty lines, which become records beside the one for
  // 1,2,3.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].size(), 1u);
}

TEST(CSVReader, BinaryGarbageReadsWithoutFailing) {
  std::string text = "h1,h2\n";
  // 7919 is odd, so the bytes run through all 256 values, quotes and line breaks among them, and
  // are the same on each run.
  for (int i = 0; i < 100000; ++i) text += static_cast<char>((i * 7919) % 256);
  const auto records = CSVReader::ReadText(text);
  EXPECT_FALSE(records.empty());
}

}  // namespace
