/*
 * Checks that JSON text survives a trip through Json unchanged, with keys in their given order,
 * and that bad input in either direction surfaces as PlatformError.
 */
#include "engine/platform/Json.h"

#include <gtest/gtest.h>

#include "engine/platform/PlatformError.h"

using eng::Json;

TEST(Json, DumpIsCompactAndKeepsInsertionOrder) {
  Json::Value v;
  v["CurrentLevel"] = 8;
  v["FirstDay"] = "2026-03-01 09:00:00";
  v["VIBRATE"] = true;
  // A double keeps its ".0", so it is not mistaken for an integer when read back.
  v["AmountPlayTime"] = 0.0;
  EXPECT_EQ(Json::Dump(v), R"({"CurrentLevel":8,"FirstDay":"2026-03-01 09:00:00","VIBRATE":true,"AmountPlayTime":0.0})");
}

TEST(Json, ParseKeepsOrderAndUtf8) {
  const std::string text = R"({"z":1,"a":"세이브","m":[1,2]})";
  const Json::Value v = Json::ParseObject(text);
  EXPECT_EQ(v.begin().key(), "z");
  EXPECT_EQ(v["a"].get<std::string>(), "세이브");
  EXPECT_EQ(Json::Dump(v), text);
}

TEST(Json, BadTextThrowsPlatformError) {
  for (const char* text : {"", "{", R"({"a":})", "nul", R"({"a":1} trailing)"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Json::Parse(text), eng::PlatformError);
  }
  // These are valid JSON but not objects, so only ParseObject refuses them.
  for (const char* text : {"[1,2]", "\"text\"", "3", "null"}) {
    SCOPED_TRACE(text);
    EXPECT_NO_THROW(Json::Parse(text));
    EXPECT_THROW(Json::ParseObject(text), eng::PlatformError);
  }
}

TEST(Json, DumpOfInvalidUtf8ThrowsPlatformError) {
  Json::Value v;
  // Storing the bytes succeeds; the error comes at Dump.
  v["bad"] = std::string("\xff\xfe");
  EXPECT_THROW(Json::Dump(v), eng::PlatformError);
}
