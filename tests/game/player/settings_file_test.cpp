#include <sys/stat.h>

#include <filesystem>

#include "game/player/SettingsFile.h"
#include "PlayerFixture.h"

namespace {

using SettingsFileTest = PlayerFixture;

// A process killed between writing its temporary file and the rename leaves it behind;
// the next load clears them as the save's load does, and only them.
TEST_F(SettingsFileTest, LoadClearsTheTemporariesOfInterruptedSaves) {
  const std::string stale[] = {dir / ".settings.tmp-a1B2c3", dir / ".settings.tmp-ZZZZZZ"};
  for (const auto& p : stale) eng::Files::WriteText(p, "{\"Sound\":false}");
  eng::Files::WriteText(dir / "settings", "{\"Sound\":false}");
  eng::Files::WriteText(dir / ".settings.tmp-short", "not one of ours");
  EXPECT_FALSE(SettingsFile::Load().Sound);
  for (const auto& p : stale) EXPECT_FALSE(eng::Files::Exists(p)) << p;
  EXPECT_TRUE(eng::Files::Exists(dir / ".settings.tmp-short"));
  EXPECT_TRUE(ErrorLines().empty());
}

// A FIFO in the settings file's place neither blocks the start nor stays in the way.
TEST_F(SettingsFileTest, ASettingsFileThatIsNotARegularFileIsKeptAside) {
  ASSERT_EQ(mkfifo(SettingsFile::GetPath().c_str(), 0644), 0);
  EXPECT_TRUE(SettingsFile::Load().Sound);
  EXPECT_TRUE(std::filesystem::is_fifo(SettingsFile::GetPath() + ".corrupt"));
  const auto errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("not a regular file"), std::string::npos) << errors[0];
  SettingsFile::Save({false});
  EXPECT_FALSE(SettingsFile::Load().Sound);
}

}  // namespace
