/*
 * Turns a script's text into a list of commands, checking each line on the way. ParseScript cuts
 * the text into lines, Words splits a line, and the Signatures table says which arguments must
 * follow the first word; ParseNumber reads the numeric ones. The first bad line throws
 * ScriptError, so the caller gets the whole list or none of it.
 */
#include "app/runner/Script.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/platform/Log.h"

namespace runner {

namespace {

// One row drives both the checks and the usage text in errors. The flags hold for all numbers of a
// command alike, so rules about single arguments (the sizes of screen and safe-area) are written
// out in ParseScript.
struct Signature {
  Command::Kind kind;
  size_t numbers;   // numeric arguments
  bool text;        // one trailing text argument
  bool integers;    // numbers must be whole
  bool positive;    // numbers must be >= 0
  const char* usage;
};

// std::less<> lets find() take a string_view without building a std::string first.
const std::map<std::string, Signature, std::less<>>& Signatures() {
  static const std::map<std::string, Signature, std::less<>> s = {
      {"wait", {Command::Kind::Wait, 1, false, false, true, "wait SECONDS"}},
      {"frames", {Command::Kind::Frames, 1, false, true, true, "frames N"}},
      {"down", {Command::Kind::Down, 2, false, false, false, "down X Y"}},
      {"move", {Command::Kind::Move, 2, false, false, false, "move X Y"}},
      {"up", {Command::Kind::Up, 2, false, false, false, "up X Y"}},
      {"tap", {Command::Kind::Tap, 2, false, false, false, "tap X Y"}},
      {"drag", {Command::Kind::Drag, 3, false, true, true, "drag I X Y"}},
      {"press", {Command::Kind::Press, 0, true, false, false, "press NAME"}},
      {"screen", {Command::Kind::Screen, 2, false, true, true, "screen W H"}},
      {"safe-area", {Command::Kind::SafeArea, 4, false, false, false, "safe-area X Y W H"}},
      {"dump", {Command::Kind::Dump, 0, false, false, false, "dump"}},
      {"screenshot", {Command::Kind::Screenshot, 0, true, false, false, "screenshot FILE"}},
      {"replies", {Command::Kind::Replies, 0, false, false, false, "replies"}},
  };
  return s;
}

// The words are views into `line` and live only as long as its text. There is no quoting: a file
// name with a space counts as two words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Trailing blanks leave j == i; no empty word is added for them.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The copy gives strtod its terminating zero. The whole word must be used up, so "12px" fails;
// "inf" and "nan" parse but fail the finite test. `out` may be changed even on failure.
bool ParseNumber(std::string_view w, double& out) {
  if (w.empty() || w.size() > 64) return false;
  std::string s(w);
  char* end = nullptr;
  // strtod does not clear errno, so a value left by an earlier call would make a good number fail.
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

std::vector<Command> ParseScript(std::string_view text, const std::string& fileName) {
  std::vector<Command> out;
  int lineNo = 0;
  size_t pos = 0;
  // `<=` together with the size + 1 below ends the loop after a last line that has no newline.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = (nl == std::string_view::npos) ? text.size() + 1 : nl + 1;
    ++lineNo;
    // Cut before the split, so a '#' inside a word counts too: "screenshot a#1.png" leaves the
    // name "a".
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto words = Words(line);
    if (words.empty()) continue;
    // Never returns: the code after each call relies on that, such as reading `it->second` after
    // the end() test.
    auto fail = [&](const std::string& why) {
      throw ScriptError(eng::Log::Path(fileName) + ": line " + std::to_string(lineNo) + ": " + why);
    };
    if (words[0].size() > 32) fail("unknown command");
    auto it = Signatures().find(words[0]);
    if (it == Signatures().end()) fail("unknown command " + eng::Log::Quoted(words[0]));
    const Signature& sig = it->second;
    // "drag 2 100 200" wants 1 + 3 + 0 = 4 words, "press NAME" 1 + 0 + 1 = 2.
    const size_t want = 1 + sig.numbers + (sig.text ? 1u : 0u);
    if (words.size() != want) fail("expected \"" + std::string(sig.usage) + "\"");
    Command c{sig.kind, lineNo, {}, {}};
    for (size_t k = 0; k < sig.numbers; ++k) {
      double v = 0;
      std::string_view w = words[1 + k];
      const std::string quoted = eng::Log::Quoted(w);
      if (!ParseNumber(w, v)) fail(quoted + " is not a number (" + sig.usage + ")");
      if (sig.integers && v != std::floor(v)) fail(quoted + " is not a whole number (" + sig.usage + ")");
      if (sig.positive && v < 0) fail(quoted + " is negative (" + sig.usage + ")");
      // Numbers within this bound fit a 32-bit int.
      if (std::abs(v) > 1e7) fail(quoted + " is out of range (" + sig.usage + ")");
      c.numbers.push_back(v);
    }
    if (sig.kind == Command::Kind::Screen && (c.numbers[0] < 1 || c.numbers[1] < 1))
      fail("the screen needs a width and height of at least 1");
    if (sig.kind == Command::Kind::SafeArea && (c.numbers[2] < 0 || c.numbers[3] < 0))
      fail("a safe area cannot have a negative size");
    if (sig.text) c.text = std::string(words.back());
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace runner
