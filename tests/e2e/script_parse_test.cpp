/*
 * Calls ParseScript directly, with no game running, and checks both outcomes: a list of Command
 * values in script order, each with its kind, arguments and source line, or a ScriptError whose
 * text names the file and line. The second argument is just the name used in those messages; no
 * file is read.
 */
#include <gtest/gtest.h>

#include "app/runner/Script.h"

using runner::Command;
using runner::ParseScript;
using runner::ScriptError;

TEST(ScriptParse, ReadsEveryCommandWithItsArgumentsAndSkipsComments) {
  const char* text =
      "# a demo\n"
      "wait 0.5\n"
      "frames 3   # trailing comment\n"
      "\n"
      "down 10 20\r\n"
      "move 11.5 21\n"
      "up 12 22\n"
      "tap 100 200\n"
      "drag 0 1 0\n"
      "press SKIP\n"
      "screen 1080 2400\n"
      "safe-area 0 0 1080 2240\n"
      "dump\n"
      "screenshot out/shot.png";
  auto cmds = ParseScript(text, "demo.txt");
  ASSERT_EQ(cmds.size(), 12u);
  EXPECT_EQ(cmds[0].kind, Command::Kind::Wait);
  EXPECT_EQ(cmds[0].numbers, std::vector<double>{0.5});
  EXPECT_EQ(cmds[0].line, 2);
  EXPECT_EQ(cmds[2].kind, Command::Kind::Down) << "a CR before the line feed is not part of the command";
  EXPECT_EQ(cmds[2].line, 5);
  EXPECT_EQ(cmds[3].numbers, (std::vector<double>{11.5, 21}));
  EXPECT_EQ(cmds[6].numbers, (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(cmds[7].text, "SKIP");
  EXPECT_EQ(cmds[9].kind, Command::Kind::SafeArea);
  EXPECT_EQ(cmds[11].text, "out/shot.png");
}

TEST(ScriptParse, BadLinesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"dump\njump 3", "s.txt: line 2: unknown command \"jump\""},
      {"wait", "s.txt: line 1: expected \"wait SECONDS\""},
      {"wait 1 2", "s.txt: line 1: expected \"wait SECONDS\""},
      {"tap 1 x", "s.txt: line 1: \"x\" is not a number (tap X Y)"},
      {"frames 2.5", "s.txt: line 1: \"2.5\" is not a whole number (frames N)"},
      {"wait -1", "s.txt: line 1: \"-1\" is negative (wait SECONDS)"},
      {"\n\nscreen 0 100", "s.txt: line 3: the screen needs a width and height of at least 1"},
      {"wait nan", "s.txt: line 1: \"nan\" is not a number (wait SECONDS)"},
      {"press", "s.txt: line 1: expected \"press NAME\""},
      {"drag 0 1", "s.txt: line 1: expected \"drag I X Y\""},
  };
  for (const Case& c : cases) {
    try {
      ParseScript(c.text, "s.txt");
      // Reached only when the parser accepts the bad line; without it, such a case would pass
      // unnoticed.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ScriptParse, BinaryGarbageIsAnErrorNotACrash) {
  std::string garbage;
  // 131 is odd, so each run of 256 steps yields every byte value once, zero bytes and line feeds
  // included.
  for (int i = 0; i < 4096; ++i) garbage.push_back(char((i * 131 + 7) % 256));
  EXPECT_THROW(ParseScript(garbage, "g"), ScriptError);
  EXPECT_TRUE(ParseScript("", "empty").empty());
}
