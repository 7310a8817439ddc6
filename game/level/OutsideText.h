#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text from outside (a table cell, a file name, a command line) as an error line of the
// level parser or the level tool quotes it: the same escapes and cuts as the engine's
// log (eng::Log::Quoted, Escaped, Path), so the tool, which has no engine, names a cell
// exactly as the game does.
class OutsideText {
 public:
  // In double quotes, control and non-ASCII bytes (and a quote) escaped as \xNN, cut
  // after `max` bytes with "...".
  static std::string Quoted(std::string_view outside, size_t max = 40);
  // The same escapes and cut without the quotes; a quote stays as it is.
  static std::string Escaped(std::string_view outside, size_t max);
  // A file or folder name: escaped, cut after 512 bytes.
  static std::string Path(std::string_view path);
};
