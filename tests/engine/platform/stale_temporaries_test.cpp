/*
 * Checks that RemoveStaleTemporaries deletes only the leftovers named after its target, returns
 * how many went, and leaves the target's own content alone.
 */
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "TempDir.h"

TEST(StaleTemporaries, OnlyTheTargetsOwnLeftoversGo) {
  TempDir dir;
  const std::string target = dir / "privateData";
  eng::Files::WriteText(target, "{}");
  const char* leftovers[] = {".privateData.tmp-a1B2c3", ".privateData.tmp-ZZZZZZ"};
  // Near misses that must survive: a suffix of five characters instead of six, another target's
  // name, no temporary marker, and a suffix of seven.
  const char* kept[] = {".privateData.tmp-short", ".other.tmp-a1B2c3", "privateData.corrupt", ".privateData.tmp-a1B2c3x"};
  for (const char* n : leftovers) eng::Files::WriteText(dir / n, "half");
  for (const char* n : kept) eng::Files::WriteText(dir / n, "keep");
  EXPECT_EQ(eng::Files::RemoveStaleTemporaries(target), 2);
  for (const char* n : leftovers) EXPECT_FALSE(eng::Files::Exists(dir / n)) << n;
  for (const char* n : kept) EXPECT_TRUE(eng::Files::Exists(dir / n)) << n;
  EXPECT_EQ(eng::Files::ReadText(target), "{}");
  EXPECT_EQ(eng::Files::RemoveStaleTemporaries(dir / "nothing-here/privateData"), 0);
}
