#include "game/level/OutsideText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Log.h"

// The level tool has no engine, yet names a cell, a path or a word of the command line
// exactly as the game's log does: the two quote every kind of byte alike.
TEST(OutsideText, QuotesAsTheEnginesLog) {
  const std::string cases[] = {
      "",
      "plain 12",
      "tab\\there\nand a line",
      "a \"quote\" and a back\\slash",
      "\x1b[31mred\x7f",
      "\xea\xb8\xb0 non-ASCII \xff",
      std::string(39, 'a'),
      std::string(40, 'b'),
      std::string(41, 'c'),
      std::string(600, '/'),
      std::string("nul\0inside", 10),
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(eng::Log::Quoted(c));
    EXPECT_EQ(OutsideText::Quoted(c), eng::Log::Quoted(c));
    EXPECT_EQ(OutsideText::Quoted(c, 5), eng::Log::Quoted(c, 5));
    EXPECT_EQ(OutsideText::Escaped(c, 80), eng::Log::Escaped(c, 80));
    EXPECT_EQ(OutsideText::Escaped(c, 3), eng::Log::Escaped(c, 3));
    EXPECT_EQ(OutsideText::Path(c), eng::Log::Path(c));
  }
  // A case that tells the two escapes apart, so a swap of them would show.
  EXPECT_EQ(OutsideText::Quoted("a\"b"), "\"a\\x22b\"");
  EXPECT_EQ(OutsideText::Escaped("a\"b", 80), "a\"b");
}
