// The save file, plain and enciphered, over any text. Properties:
//  - plain: a text that loads as a record, saved and loaded again, gives the same record,
//    and saving that gives the same text; a text that does not load fails with
//    PlatformError only;
//  - the game's own load through the file: a text that is not one JSON object, or is
//    longer than the file limit, gives a fresh record and is kept aside byte for byte; a
//    JSON object stays where it is and gives the strict load's record when that reads,
//    and in any case a record whose every key is good (it saves and loads back as
//    itself), with at most one error line;
//  - the day count on that record never throws, keeps both counters in 1..MaxDayCount
//    and the dates readable, and what it saves loads back as the live record;
//  - enciphered: Decrypt either fails with PlatformError or gives bytes that Encrypt
//    turns back into the very same text; Encrypt then Decrypt gives the input back;
//    the enciphered file pair loads what the plain load reads from the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformError.h"
#include "fuzz/Check.h"
#include "game/player/Data.h"
#include "game/player/DataManager.h"
#include "game/player/TimeChecker.h"

namespace {

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Same(const GameData& a, const GameData& b) {
  return a.CurrentLevel == b.CurrentLevel && a.FirstDay == b.FirstDay && a.LatestDay == b.LatestDay &&
         a.LatestDataSendDay == b.LatestDataSendDay && a.ContinuousDay == b.ContinuousDay &&
         a.AmountPlayDay == b.AmountPlayDay && SameFloat(a.AmountPlayTime, b.AmountPlayTime) &&
         SameFloat(a.ContinuousTime, b.ContinuousTime) && a.VIBRATE == b.VIBRATE &&
         a.CurrentLevelStartDataSend == b.CurrentLevelStartDataSend;
}

std::string Shown(const std::string& text) { return text.substr(0, 200); }

// Saves `d` the plain way and checks that it reads back as `d`, in text and through the file.
void CheckSavedRecord(const GameData& d, const std::string& input) {
  std::string saved;
  try {
    saved = DataManager::DataToJson(d);
  } catch (const eng::PlatformError& e) {
    FUZZ_CHECK(false, "a loaded record cannot be saved (" + std::string(e.what()) + ") from " + Shown(input));
  }
  std::optional<GameData> again;
  try {
    again = DataManager::JsonToData(saved);
  } catch (const eng::PlatformError& e) {
    FUZZ_CHECK(false, "the saved text " + Shown(saved) + " does not load: " + e.what() + "; loaded from " + Shown(input));
  }
  FUZZ_CHECK(Same(*again, d), "saved and loaded again, the record changed: " + Shown(saved));
  FUZZ_CHECK(DataManager::DataToJson(*again) == saved, "saving the reloaded record gives another text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::Quiet(true);
  // A still clock: records made from defaults carry the same dates on every call.
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  eng::Files::SetPersistentDataPath(FuzzDataDir("save"));
  setenv("TESSORA_PRIVATE_KEY", "fuzzing-pass-string-0123456789", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = DataManager::GetPath();
  const std::string aside = path + ".corrupt";

  // Plain, in memory.
  std::optional<GameData> loaded;
  try {
    loaded = DataManager::JsonToData(text);
  } catch (const eng::PlatformError&) {
  }
  if (loaded) CheckSavedRecord(*loaded, text);

  // Plain, through the file as the game loads it.
  eng::Files::Remove(aside);
  eng::Files::WriteText(path, text);
  eng::Log::Take();
  const GameData fromFile = DataManager::LoadDataNonSecret();
  size_t errors = 0;
  for (const auto& l : eng::Log::Take()) errors += l.error;
  FUZZ_CHECK(errors <= 1, std::to_string(errors) + " error lines for one file");
  const bool keptAside = eng::Files::Exists(aside);
  std::string why;
  const bool object = text.size() <= DataManager::MaxFileBytes && DataManager::ParseObject(text, why).has_value();
  if (text.empty()) {
    FUZZ_CHECK(Same(fromFile, GameData()) && !keptAside, "an empty file is not a fresh record");
  } else if (object) {
    FUZZ_CHECK(!keptAside && eng::Files::Exists(path), "a JSON object was moved");
    if (loaded) FUZZ_CHECK(Same(fromFile, *loaded), "the file load differs from the text load");
    FUZZ_CHECK(errors == (loaded ? 0u : 1u), "a record with bad keys gives one line, a good one none");
  } else {
    FUZZ_CHECK(Same(fromFile, GameData()), "a bad file did not give a fresh record");
    FUZZ_CHECK(keptAside && !eng::Files::Exists(path), "a bad file was not kept aside");
    FUZZ_CHECK(eng::Files::ReadText(aside) == text, "the kept-aside file is not the bad file");
  }
  CheckSavedRecord(fromFile, text);

  // The day count over what was loaded: every date readable, the counters bounded.
  Data::GameData = fromFile;
  try {
    TimeChecker::DayCount();
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, std::string("the day count failed on a loaded record: ") + e.what() + " from " + Shown(text));
  }
  const GameData& counted = Data::GameData.value();
  FUZZ_CHECK(counted.ContinuousDay >= 1 && counted.ContinuousDay <= GameData::MaxDayCount &&
                 counted.AmountPlayDay >= 1 && counted.AmountPlayDay <= GameData::MaxDayCount,
             "a day counter left its range: " + DataManager::DataToJson(counted));
  FUZZ_CHECK(Same(DataManager::LoadDataNonSecret(), counted), "the day count's save loads back as something else");
  DataManager::SaveDataNonSecret(fromFile);
  FUZZ_CHECK(Same(DataManager::LoadDataNonSecret(), fromFile), "saved through the file, loaded something else");
  Data::GameData.reset();
  eng::Files::Remove(eng::Files::PathCombine(eng::Files::PersistentDataPath(), "events.jsonl"));

  // Enciphered: the input as cipher text.
  std::optional<std::string> plain;
  try {
    plain = DataManager::Decrypt(text);
  } catch (const eng::PlatformError&) {
  }
  if (plain) FUZZ_CHECK(DataManager::Encrypt(*plain) == text, "Decrypt then Encrypt does not give the text back");

  // Enciphered: the input as plain text of the pair.
  const std::string cipher = DataManager::Encrypt(text);
  FUZZ_CHECK(DataManager::Decrypt(cipher) == text, "Encrypt then Decrypt does not give the input back");
  DataManager::SaveFile(cipher);
  std::optional<GameData> pairLoaded;
  try {
    pairLoaded = DataManager::Load();
  } catch (const eng::PlatformError&) {
  }
  // Past the file limit the enciphered file is refused as unreadable, whatever it holds.
  if (text.size() <= DataManager::MaxFileBytes)
    FUZZ_CHECK(pairLoaded.has_value() == loaded.has_value(), "the enciphered load and the plain load disagree");
  if (loaded) {
    FUZZ_CHECK(Same(*pairLoaded, *loaded), "the enciphered load read another record");
    DataManager::Save(*loaded);
    FUZZ_CHECK(Same(DataManager::Load(), *loaded), "the enciphered save did not load back");
  }
  eng::Log::Take();
  return 0;
}
