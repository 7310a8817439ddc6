/*
 * Checks that an install id is made once for a data folder, kept there in its own file, and found
 * again by a later start. Resetting the platform plays the part of a restart, so the quiet log and
 * the data path are set anew after each reset.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TempDir.h"
#include "engine/services/InstallId.h"

TEST(InstallId, MadeOncePerDataFolderAndKeptInItsOwnFile) {
  eng::Platform platform;
  eng::Log::Quiet(true);
  TempDir a, b;
  eng::Files::SetPersistentDataPath(a.Path());
  const std::string first = eng::InstallId::Get();
  EXPECT_TRUE(eng::InstallId::Valid(first)) << first;
  EXPECT_EQ(eng::Files::ReadText(a / "install-id"), first + "\n");
  EXPECT_FALSE(std::filesystem::exists(a / "privateData")) << "the save is not touched";

  eng::Files::SetPersistentDataPath(b.Path());
  const std::string second = eng::InstallId::Get();
  EXPECT_NE(second, first) << "another folder, another install";

  platform.Reset();  // a later start of the first folder reads its id back
  eng::Log::Quiet(true);
  eng::Files::SetPersistentDataPath(a.Path());
  EXPECT_EQ(eng::InstallId::Get(), first);

  // A file that holds no id is replaced, with one error line.
  platform.Reset();
  eng::Log::Quiet(true);
  // Written after the reset and before Get, so no id in memory can answer: the file must be read,
  // rejected and overwritten.
  eng::Files::WriteText(a / "install-id", "player@example.com\n");
  eng::Files::SetPersistentDataPath(a.Path());
  const std::string replaced = eng::InstallId::Get();
  EXPECT_TRUE(eng::InstallId::Valid(replaced));
  EXPECT_NE(replaced, first);
  EXPECT_EQ(eng::Files::ReadText(a / "install-id"), replaced + "\n");
  EXPECT_EQ(eng::Log::ErrorCount(), 1u);
}
