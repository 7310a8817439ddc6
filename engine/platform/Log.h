#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The engine log: one plain line per message, information or error. Lines go to
// standard error (standard output carries the headless runner's dump) and are kept
// until taken, for the dump's "log" key.
class Log {
 public:
  struct Line {
    bool error;
    std::string text;
  };
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  static std::vector<Line> Take();        // lines since the previous Take
  static void Quiet(bool on);             // tests: keep lines, print nothing
  static size_t ErrorCount();             // errors logged since start
  // Text from outside (a table cell, a server reply, a save value) as a log line may quote
  // it: in double quotes, control and non-ASCII bytes escaped as \xNN, cut after `max`
  // bytes with "...", so it can neither forge a line or a colour nor flood the log.
  static std::string Quoted(std::string_view outside, size_t max = 40);
  // The same escapes and cut without the quotes (a quote stays as it is), for a message
  // that partly carries outside text (a library's error naming a host or a certificate).
  static std::string Escaped(std::string_view outside, size_t max);
  // A file or folder name as a log line names it: escaped, cut after 512 bytes.
  static std::string Path(std::string_view path);
};

}  // namespace eng
