#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The general table reader: the first line names the columns, every further line gives
// one record from column name to value. Numbers are stored as numbers.
class CSVReader {
 public:
  using Value = std::variant<int32_t, float, std::string>;
  using Record = std::map<std::string, Value, std::less<>>;

  static constexpr std::string_view LINE_SPLIT_RE = "\\r\\n|\\n\\r|\\n|\\r";
  static constexpr std::string_view SPLIT_RE = ",(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))";
  static constexpr std::string_view TRIM_CHARS = "\"";

  // Reads the resource text named `file` (no extension). Throws eng::PlatformError when
  // there is no such resource. The game's (game/level/TableResources.cpp), over the engine.
  static std::vector<Record> Read(std::string_view file);
  // The same reading over a text already in memory.
  static std::vector<Record> ReadText(std::string_view text);

  // A data cell as stored: quotes stripped from both ends, backslashes removed, then an
  // integer, else a float, else the text.
  static Value ConvertCell(std::string_view cell);
  static std::string StripCell(std::string_view cell);
};
