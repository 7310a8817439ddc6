#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace eng {

// nlohmann/json with the engine's error type. ordered_json keeps members in the
// order they were added, which is the order of a record's fields when its to_json
// adds them in declaration order.
class Json {
 public:
  using Value = nlohmann::ordered_json;
  // Throws PlatformError with the parser's reason on text that is not JSON.
  static Value Parse(std::string_view text);
  // Like Parse, and also throws unless the text is one JSON object.
  static Value ParseObject(std::string_view text);
  // Input from outside (a server reply): plain json, whose members sit in a search
  // tree, where ordered_json looks up each new member in a list (quadratic in members).
  // Throws PlatformError unless the text is one JSON object; the error names the byte
  // and never quotes the text.
  using Plain = nlohmann::json;
  static Plain ParseOutsideObject(std::string_view text);
  // Compact: no white space between tokens; UTF-8 kept as it is.
  static std::string Dump(const Value& value);
};

}  // namespace eng
