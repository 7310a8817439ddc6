/*
 * Feeds JSON texts to srv::ReadBatch and checks both kinds of answer: the records of a good batch,
 * or the reason for refusing a bad one. Good and Attempt build valid records, and the tests alter
 * copies of them. Bodies are passed as dumped text, so malformed input goes the same way as valid
 * input.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/BatchReader.h"

namespace {

using Json = nlohmann::json;

// Valid as it stands. The install is fixed because all records of a batch must share it; seq is
// the part that varies.
Json Good(int seq = 1) {
  return {{"install", "0123456789abcdef0123456789abcdef"}, {"seq", seq}, {"table", "00ff00ff00ff00ff"},
          {"time", "2026-03-01 09:30:00"}, {"service", "analytics"}, {"name", "level_3_c"}};
}

Json Attempt() {
  Json r = Good(2);
  r["service"] = "game";
  r["name"] = "attempt";
  r["attempt"] = {{"level", 3}, {"end", "skipped"}, {"seconds", 41.25}, {"placements", 5}, {"undos", 1}, {"hints", 2}};
  return r;
}

}  // namespace

TEST(BatchReader, AGoodBatchKeepsEveryRecordAndItsAttempt) {
  Json social = Good(3);
  social["service"] = "social";
  social["name"] = "Level Complete";
  social["value"] = 1.0;
  social["parameters"] = {{"Level Complete", 3}};
  Json call = Good(4);
  // An attribution record carries a call in place of a name, and the reader takes the record's
  // name from it: start.
  call.erase("name");
  call["service"] = "attribution";
  call["call"] = "start";
  call["config"] = {{"environment", "production"}};
  Json daily = Attempt();
  daily["seq"] = 5;
  daily["attempt"]["daily"] = "2026-03-01";
  const auto b = srv::ReadBatch(Json::array({Good(), Attempt(), social, call, daily}).dump());
  ASSERT_TRUE(b.ok) << b.reason;
  ASSERT_EQ(b.records.size(), 5u);
  EXPECT_EQ(b.records[0].name, "level_3_c");
  // nlohmann::json keeps object keys sorted, so Good() dumps to the same text here as inside the
  // batch.
  EXPECT_EQ(b.records[0].body, Good().dump());
  ASSERT_TRUE(b.records[1].attempt);
  EXPECT_EQ(b.records[1].attempt->end, "skipped");
  EXPECT_DOUBLE_EQ(b.records[1].attempt->seconds, 41.25);
  EXPECT_EQ(b.records[1].attempt->hints, 2);
  EXPECT_EQ(b.records[3].name, "start");
  EXPECT_EQ(b.records[4].attempt->daily, "2026-03-01");
  // A game without its level table sends no version.
  Json untabled = Good();
  untabled.erase("table");
  const auto u = srv::ReadBatch(Json::array({untabled}).dump());
  ASSERT_TRUE(u.ok) << u.reason;
  EXPECT_EQ(u.records[0].table, "");
}

// Pairs each faulty body with a piece of the reason expected for it. The piece is searched for in
// the whole message, so some cases leave out the record number.
TEST(BatchReader, ABadBatchNamesItsFirstFaultInOneLine) {
  struct Case {
    std::string body;
    std::string reason;
  };
  // This helper and the two after it change one key of a valid record, so the refusal can be
  // traced to that key.
  auto with = [](const char* key, Json value) {
    Json r = Good();
    r[key] = std::move(value);
    return Json::array({r}).dump();
  };
  auto without = [](const char* key) {
    Json r = Good();
    r.erase(key);
    return Json::array({r}).dump();
  };
  auto attemptWith = [](const char* key, Json value) {
    Json r = Attempt();
    r["attempt"][key] = std::move(value);
    return Json::array({r}).dump();
  };
  // Seq 2 keeps the record valid by itself, so only the differing install can be at fault.
  Json other = Good(2);
  other["install"] = "ffffffffffffffffffffffffffffffff";
  // 18446744073709551615 is the largest unsigned 64-bit number; it has to end as out of range and
  // not wrap to -1. Twenty open brackets pass the nesting limit of 8, and the 7 in third place
  // shows that records are numbered from 1.
  const std::vector<Case> cases = {
      {"", "not JSON"},
      {"[{\"install\":", "not JSON"},
      {"{}", "not a JSON array"},
      {"[]", "no records"},
      {"[1]", "record 1: not an object"},
      {std::string(20, '[') + std::string(20, ']'), "nested deeper than 8"},
      {Json::array({Good(), Good(2), 7}).dump(), "record 3: not an object"},
      {with("seq", "1"), "record 1: seq: not a whole number"},
      {with("seq", 0), "record 1: seq: out of range"},
      {with("seq", 1.5), "seq: not a whole number"},
      {with("seq", 18446744073709551615ull), "seq: out of range"},
      {with("install", "0123"), "install: not 32 lowercase hex digits"},
      {with("install", "0123456789ABCDEF0123456789ABCDEF"), "install: not 32 lowercase hex"},
      {with("install", 5), "install: not a text"},
      {without("install"), "install: missing"},
      {with("table", "xyz"), "table: not 8 to 64"},
      {with("time", "yesterday"), "time: not YYYY-MM-DD HH:MM:SS"},
      {with("service", "ads"), "service: not one of"},
      {with("name", ""), "name: empty"},
      {with("name", std::string(300, 'a')), "name: empty, longer than 200"},
      {with("name", "a\nb"), "control characters"},
      {without("name"), "name: missing"},
      {with("value", "1"), "value: not a number"},
      {with("parameters", Json::array()), "parameters: not an object"},
      {with("attempt", Json::object()), "attempt: only with service game"},
      {attemptWith("end", "gave up"), "attempt: end: not one of"},
      {attemptWith("seconds", -1), "seconds: out of range"},
      {attemptWith("level", "3"), "level: not a whole number"},
      {attemptWith("daily", "03/01/2026"), "daily: not a date"},
      {Json::array({Good(), other}).dump(), "record 2: install: differs from record 1's"},
  };
  for (const auto& c : cases) {
    const auto b = srv::ReadBatch(c.body);
    EXPECT_FALSE(b.ok) << c.body;
    EXPECT_NE(b.reason.find(c.reason), std::string::npos) << c.body << " -> " << b.reason;
    // One case has a line break in its name, which must not reach the reason.
    EXPECT_EQ(b.reason.find('\n'), std::string::npos);
    EXPECT_TRUE(b.records.empty()) << c.body;  // nothing of a bad batch is kept
  }
}

TEST(BatchReader, TheBoundsHold) {
  srv::BatchLimits limits;
  limits.maxRecords = 3;
  limits.maxRecordBytes = 400;
  Json four = Json::array({Good(1), Good(2), Good(3), Good(4)});
  EXPECT_NE(srv::ReadBatch(four.dump(), limits).reason.find("more than 3 records"), std::string::npos);
  // Removes the fourth record. Three are exactly the limit and pass, so the bound is inclusive.
  four.erase(3);
  EXPECT_TRUE(srv::ReadBatch(four.dump(), limits).ok);
  Json big = Good();
  // The 500 letters of padding alone exceed the 400 bytes allowed for one record.
  big["parameters"] = {{"padding", std::string(500, 'x')}};
  EXPECT_NE(srv::ReadBatch(Json::array({big}).dump(), limits).reason.find("record 1: longer than 400 bytes"), std::string::npos);
  // The three records left are together well over 100 bytes but within the other two limits, so it
  // is the body limit that answers.
  limits.maxBytes = 100;
  EXPECT_NE(srv::ReadBatch(four.dump(), limits).reason.find("body longer than 100 bytes"), std::string::npos);
  // Brackets inside texts are not nesting.
  Json brackets = Good();
  // Fifty brackets are far over the nesting limit of 8 but within the 200 characters a name may
  // have.
  brackets["name"] = std::string(50, '[');
  EXPECT_TRUE(srv::ReadBatch(Json::array({brackets}).dump()).ok);
}
