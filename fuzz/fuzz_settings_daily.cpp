// The settings file and the daily's record over any text, loaded as the game loads
// them. Properties, for each:
//  - a load never fails and gives at most one error line;
//  - a text the load refuses gives the defaults and is kept aside byte for byte; a text
//    it takes stays where it is;
//  - what a load gives saves and loads back as itself;
//  - the daily's clear of any date keeps both counters from 0 up, never lowers the
//    count of clears, and what it gives saves and loads back as itself; the streak as it
//    stands on any day is 0 or the record's own.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "fuzz/Check.h"
#include "game/player/DailyFile.h"
#include "game/player/SettingsFile.h"

namespace {

std::string g_dir;

bool Same(const SettingsFile::Values& a, const SettingsFile::Values& b) {
  return a.Sound == b.Sound && a.RuleShown == b.RuleShown;
}
bool Same(const DailyFile::Values& a, const DailyFile::Values& b) {
  return a.Streak == b.Streak && a.Cleared == b.Cleared && a.LastCleared == b.LastCleared;
}

size_t ErrorLines() {
  size_t n = 0;
  for (const auto& l : eng::Log::Take()) n += l.error;
  return n;
}

// Writes `text` where the file goes, loads it, and checks what the load did with it.
template <class File>
typename File::Values LoadChecked(const std::string& text, const char* what) {
  const std::string path = File::GetPath();
  const std::string aside = path + ".corrupt";
  eng::Files::Remove(aside);
  eng::Files::WriteText(path, text);
  eng::Log::Take();
  const typename File::Values v = File::Load();
  const size_t errors = ErrorLines();
  FUZZ_CHECK(errors <= 1, std::to_string(errors) + " error lines for one " + what);
  if (errors == 1) {
    FUZZ_CHECK(Same(v, typename File::Values{}), std::string("a refused ") + what + " did not give the defaults");
    FUZZ_CHECK(eng::Files::Exists(aside) && eng::Files::ReadText(aside) == text,
               std::string("a refused ") + what + " was not kept aside whole");
  } else {
    FUZZ_CHECK(!eng::Files::Exists(aside) && eng::Files::ReadText(path) == text, std::string("a taken ") + what + " moved");
  }
  File::Save(v);
  FUZZ_CHECK(Same(File::Load(), v) && ErrorLines() == 0, std::string("a loaded ") + what + " does not save and load back");
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = FuzzDataDir("settings-daily") + "/settings-daily";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string settings = in.ConsumeRandomLengthString(4096);
  const std::string daily = in.ConsumeRandomLengthString(4096);
  eng::Platform platform;
  eng::Log::Quiet(true);
  eng::Files::SetPersistentDataPath(g_dir);

  LoadChecked<SettingsFile>(settings, "settings file");

  DailyFile::Values v = LoadChecked<DailyFile>(daily, "daily record");
  for (int clears = 0; clears < 4 && in.remaining_bytes() > 0; ++clears) {
    const std::string date = in.ConsumeRandomLengthString(16);
    const DailyFile::Values was = v;
    const bool changed = v.Clear(date);
    FUZZ_CHECK(v.Streak >= 0 && v.Cleared >= was.Cleared, "a clear of " + date + " broke the counters");
    FUZZ_CHECK(changed || Same(v, was), "a clear of " + date + " that counted nothing changed the record");
    const std::string today = in.ConsumeRandomLengthString(16);
    const int streak = v.StreakOn(today);
    FUZZ_CHECK(streak == 0 || streak == v.Streak, "the streak on " + today + " is neither 0 nor the record's");
    DailyFile::Save(v);
    FUZZ_CHECK(Same(DailyFile::Load(), v) && ErrorLines() == 0, "a cleared daily record does not save and load back");
  }
  eng::Files::Remove(SettingsFile::GetPath());
  eng::Files::Remove(DailyFile::GetPath());
  return 0;
}
