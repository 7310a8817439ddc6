#include <gtest/gtest.h>

#include "engine/platform/PlatformError.h"
#include "game/version/VersionChecker.h"

// Found by fuzzing: "+-1" read as -1, so a server part of 20 was compared with a
// negative app part instead of ending the check with an error.
TEST(VersionPart, TwoSignsAreNotAnInteger) {
  const char* bad[] = {"+-1.0.0", "-+1.0.0", "+.0.0", "1.+-0.0", "1.0.++2"};
  for (const char* v : bad) {
    EXPECT_THROW(VersionChecker::IsOkResultCompareVersion("0.0.0", v), eng::PlatformError) << v;
    EXPECT_THROW(VersionChecker::IsOkResultCompareVersion(v, "9.9.9"), eng::PlatformError) << v;
  }
  EXPECT_TRUE(VersionChecker::IsOkResultCompareVersion("+1.-0.2", "1.0.+2"));
  EXPECT_FALSE(VersionChecker::IsOkResultCompareVersion("+2.0.0", "-1.0.0"));
}
