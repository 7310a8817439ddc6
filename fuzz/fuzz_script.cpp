// The headless script parser over any text. Properties: it either returns commands or
// throws runner::ScriptError (nothing else) naming the file and "line N", N a line of
// the text. Every command carries the argument count its kind needs, finite numbers,
// whole ones where the kind counts, and line numbers rising strictly. The error names
// the first bad line: the text before that line parses, and that line alone does not.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/Script.h"
#include "fuzz/Check.h"

using runner::Command;

namespace {

const std::string kFile = "fuzz.txt";

struct Need {
  size_t numbers;
  bool text;
  bool whole;
};

Need NeedOf(Command::Kind k) {
  switch (k) {
    case Command::Kind::Wait: return {1, false, false};
    case Command::Kind::Frames: return {1, false, true};
    case Command::Kind::Down:
    case Command::Kind::Move:
    case Command::Kind::Up:
    case Command::Kind::Tap: return {2, false, false};
    case Command::Kind::Drag: return {3, false, true};
    case Command::Kind::Press: return {0, true, false};
    case Command::Kind::Screen: return {2, false, true};
    case Command::Kind::SafeArea: return {4, false, false};
    case Command::Kind::Dump:
    case Command::Kind::Replies: return {0, false, false};
    case Command::Kind::Screenshot: return {0, true, false};
  }
  FUZZ_CHECK(false, "a command of no known kind");
  return {};
}

size_t LineCount(std::string_view text) {
  size_t n = 1;
  for (char c : text) n += c == '\n';
  return n;
}

// Offset where 1-based line `n` starts.
size_t LineStart(std::string_view text, size_t n) {
  size_t pos = 0;
  for (size_t l = 1; l < n; ++l) pos = text.find('\n', pos) + 1;
  return pos;
}

void CheckCommands(const std::vector<Command>& cmds, size_t lines) {
  int last = 0;
  for (const Command& c : cmds) {
    const Need need = NeedOf(c.kind);
    FUZZ_CHECK(c.line > last && size_t(c.line) <= lines, "line " + std::to_string(c.line) + " after " +
                                                             std::to_string(last) + " of " + std::to_string(lines));
    last = c.line;
    FUZZ_CHECK(c.numbers.size() == need.numbers, "line " + std::to_string(c.line) + ": wrong argument count");
    FUZZ_CHECK(need.text ? !c.text.empty() : c.text.empty(), "line " + std::to_string(c.line) + ": text argument");
    if (need.text) FUZZ_CHECK(c.text.find_first_of(" \t\n#") == std::string::npos, "text argument holds a separator");
    for (double v : c.numbers) {
      FUZZ_CHECK(std::isfinite(v), "a number that is not finite");
      if (need.whole) FUZZ_CHECK(v == std::floor(v), "a fraction where a whole number is needed");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t lines = LineCount(text);
  try {
    CheckCommands(runner::ParseScript(text, kFile), lines);
    return 0;
  } catch (const runner::ScriptError& e) {
    const std::string msg = e.what();
    const std::string head = kFile + ": line ";
    FUZZ_CHECK(msg.rfind(head, 0) == 0, "error does not name the file and a line: " + msg);
    size_t n = 0, i = head.size();
    while (i < msg.size() && msg[i] >= '0' && msg[i] <= '9') n = n * 10 + size_t(msg[i++] - '0');
    FUZZ_CHECK(i > head.size() && n >= 1 && n <= lines && msg.compare(i, 2, ": ") == 0,
               "error names no line of the text: " + msg);
    // Everything before the named line is good.
    const size_t start = LineStart(text, n);
    try {
      CheckCommands(runner::ParseScript(text.substr(0, start), kFile), lines);
    } catch (const runner::ScriptError& before) {
      FUZZ_CHECK(false, "error named line " + std::to_string(n) + " but an earlier line is bad: " + before.what());
    }
    // The named line alone is bad too.
    const size_t end = text.find('\n', start);
    const std::string_view bad = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    bool alsoAlone = false;
    try {
      runner::ParseScript(bad, kFile);
    } catch (const runner::ScriptError&) {
      alsoAlone = true;
    }
    FUZZ_CHECK(alsoAlone, "line " + std::to_string(n) + " parses on its own");
  }
  return 0;
}
