#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

// A script that cannot be run: names the file and the 1-based line.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Command {
  enum class Kind { Wait, Frames, Down, Move, Up, Tap, Drag, Press, Screen, SafeArea, Dump, Screenshot, Replies };
  Kind kind;
  int line = 0;
  std::vector<double> numbers;  // the numeric arguments, in order
  std::string text;             // NAME of press, FILE of screenshot
};

// Reads the whole script before anything runs, so a bad line stops the run before
// its first frame. One command a line; '#' starts a comment.
std::vector<Command> ParseScript(std::string_view text, const std::string& fileName);

}  // namespace runner
