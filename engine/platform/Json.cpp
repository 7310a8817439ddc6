/*
 * Wraps nlohmann's parser and writer so that the library's exceptions leave as PlatformError.
 * ParseObject builds on Parse, while ParseOutsideObject parses on its own, because Parse passes on
 * the library's message, which can quote the input.
 */
#include "engine/platform/Json.h"

#include "engine/platform/PlatformError.h"

namespace eng {

Json::Value Json::Parse(std::string_view text) {
  try {
    return Value::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw PlatformError(std::string("not JSON: ") + e.what());
  }
}

Json::Value Json::ParseObject(std::string_view text) {
  Value v = Parse(text);
  // The text [1] parses but is refused here, with "not a JSON object but array".
  if (!v.is_object()) throw PlatformError(std::string("not a JSON object but ") + v.type_name());
  return v;
}

Json::Plain Json::ParseOutsideObject(std::string_view text) {
  Plain v;
  try {
    v = Plain::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    throw PlatformError("not JSON (at byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception&) {
    // The parser's other refusal: a number past a double's range. Its message quotes it.
    throw PlatformError("not JSON (a number beyond the range of a double)");
  }
  // type_name gives only the kind of value, such as "array", so this message does not quote the
  // text either.
  if (!v.is_object()) throw PlatformError(std::string("not a JSON object but ") + v.type_name());
  return v;
}

std::string Json::Dump(const Value& value) {
  try {
    return value.dump();
  } catch (const nlohmann::json::exception& e) {
    // A string member that is not UTF-8.
    throw PlatformError(std::string("cannot write JSON: ") + e.what());
  }
}

}  // namespace eng
