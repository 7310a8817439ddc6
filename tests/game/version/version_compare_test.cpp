/*
 * Checks three steps of the version check on fixed inputs: comparing the server's version with the
 * app's, reading versions from a JSON reply, and building the request address. An app that is too
 * old gives a plain false, while unreadable input must throw PlatformError. The address test
 * changes static settings that outlive it, so it sets them again before ending.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/PlatformError.h"
#include "game/player/GameType.h"
#include "game/version/VersionChecker.h"

// Each app part must reach the server's part at the same position, and a higher earlier part does
// not make up for a lower later one: app 1.3.0 fails server 1.2.5 because 0 < 5. The first failing
// part ends the comparison, so server "2.0" gives false against 1.0.0 before its missing third
// part matters.
TEST(VersionCompare, PartByPartOverTheFirstThree) {
  struct Case {
    const char* server;
    const char* app;
    bool ok;
  } cases[] = {
      {"1.2.3", "1.2.3", true},    {"1.2.3", "1.2.4", true},     {"1.2.3", "1.2.2", false},
      {"1.2.0", "2.0.0", false},   {"1.2.5", "1.3.0", false},    {"1.0.0", "1.0.0.7", true},
      {"2.0", "1.0.0", false},     {"1.0.0.9", "1.0.0", true},   {"0.9.10", "0.10.9", false},
      {"1.2.3", "10.20.30", true}, {"+1.2.3", "1.2.3", true},    {"-1.0.0", "0.0.0", true},
      {"01.002.3", "1.2.3", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VersionChecker::IsOkResultCompareVersion(c.server, c.app), c.ok) << c.server << " / " << c.app;
}

// 4294967296 is 2^32; wrapped to 32 bits it would become 0 and let app 1.0.0 pass.
TEST(VersionCompare, AMissingOrUnreadablePartIsAnError) {
  struct Case {
    const char* server;
    const char* app;
  } cases[] = {
      {"1.0", "1.0.0"},        // the server's third part is reached and missing
      {"1.0.0", "1.0"},        // the app's
      {"", "1.0.0"},           {"x.y.z", "1.0.0"},   {"1.0.0", "1.0.beta"}, {"1..0", "1.0.0"},
      {"1.0.0 ", "1.0.0"},     {"1.0.0", " 1.0.0"},  {"1.0.+", "1.0.0"},    {"1.0.+-1", "1.0.0"},
      {"4294967296.0.0", "1.0.0"},
  };
  for (const Case& c : cases)
    EXPECT_THROW(VersionChecker::IsOkResultCompareVersion(c.server, c.app), eng::PlatformError)
        << c.server << " / " << c.app;
}

TEST(VersionReply, JsonToDataReadsBothTextsAndNeedsUpdateAOS) {
  const OsType both = VersionChecker::JsonToData(R"({"UpdateIOS":"1.4.0","UpdateAOS":"1.4.2"})");
  EXPECT_EQ(both.UpdateIOS, "1.4.0");
  EXPECT_EQ(both.UpdateAOS, "1.4.2");
  const OsType extra = VersionChecker::JsonToData(R"({"UpdateAOS":"2.0.0","Notice":"hello"})");
  EXPECT_EQ(extra.UpdateAOS, "2.0.0");
  EXPECT_EQ(extra.UpdateIOS, "");
  // A number is not converted to text, and UpdateIOS alone is not enough.
  for (const char* bad : {"", "{}", "[]", "<html><body>Bad gateway</body></html>", R"({"UpdateAOS":120})",
                          R"({"UpdateIOS":"1.0.0"})", "{\"UpdateAOS\":\"1.0.0\""})
    EXPECT_THROW(VersionChecker::JsonToData(bad), eng::PlatformError) << bad;
}

TEST(VersionReply, ServerAddressBySkinTypeAndBase) {
  // EXPECT checks do not stop the test, so a failed one still reaches the restore at the end.
  const std::string saved = VersionChecker::ConfigBase();
  VersionChecker checker;
  VersionChecker::ConfigBase("http://127.0.0.1:8080/");
  GameType::GameSkinType = GameSkinType::TypeB;
  EXPECT_EQ(checker.ServerAddress(), "http://127.0.0.1:8080/api/ExConfig/tessora2");
  GameType::GameSkinType = GameSkinType::TypeA;
  EXPECT_EQ(checker.ServerAddress(), "http://127.0.0.1:8080/api/ExConfig/tessora");
  // A value outside the named skins falls back to TypeA's address.
  GameType::GameSkinType = static_cast<GameSkinType>(5);
  EXPECT_EQ(checker.ServerAddress(), "http://127.0.0.1:8080/api/ExConfig/tessora");
  GameType::GameSkinType = GameSkinType::TypeA;

  VersionChecker::ConfigBase("");
  EXPECT_EQ(checker.ServerAddress(), "") << "no base: no address";
  // This build sets no host: the default base is empty, otherwise https and the host.
  const std::string def = VersionChecker::DefaultConfigBase();
  EXPECT_TRUE(def.empty() || def.rfind("https://", 0) == 0) << def;
  VersionChecker::ConfigBase(saved);
}
