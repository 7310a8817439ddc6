// The whole game, headless, over a fuzzed level table and a fuzzed save file on a fuzzed
// day, played by a few fuzzed drags, skips, restarts, taps and waits, with a dump after
// each. Properties: no crash, no abort, no sanitizer report; at most one error line for
// a table the game refuses and one for a save it cannot wholly use; and otherwise only
// the refusal of a record no board can hold, each naming a record that has that very
// problem. Good inputs log no error at all.
//
// Input: the table, then the save (up to past the save file's limit), each as
// libFuzzer's random-length string (a backslash followed by another character ends it),
// then one byte for the day of the start (0 to 255 days after 2026-03-01, so the day
// count runs on the save's own dates), then one byte per action with its arguments.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/GameHooks.h"
#include "app/runner/HeadlessRunner.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "fuzz/Check.h"
#include "game/level/CSVtoData.h"
#include "game/level/MapInfo.h"
#include "game/level/RecordCheck.h"
#include "game/player/DataManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/GameSetup.h"

namespace {

std::string g_dir;

// The table as the game reads it; none when it refuses it whole (it does not parse, or
// is empty).
std::optional<std::vector<LevelData>> ReadTable(const std::string& text) {
  try {
    auto levels = CSVtoData::ParseLevelsInfo(text, MapInfo::TableResource);
    if (levels.empty()) return std::nullopt;
    return levels;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool SaveIsBad(const std::string& text) {
  if (text.empty()) return false;
  if (text.size() > DataManager::MaxFileBytes) return true;
  try {
    DataManager::JsonToData(text);
    return false;
  } catch (const std::exception&) {
    return true;
  }
}

// A refusal names "LevelDesign: level N (line L): problem" of record N, with the very
// problem the record rule finds in it.
bool IsTrueRefusal(const std::string& line, const std::vector<LevelData>& levels) {
  const std::string head = std::string(MapInfo::TableResource) + ": level ";
  if (line.rfind(head, 0) != 0) return false;
  size_t record = 0;
  try {
    record = std::stoul(line.substr(head.size()));
  } catch (const std::exception&) {
    return false;
  }
  if (record < 1 || record > levels.size()) return false;
  const std::string problem = RecordCheck::Problem(levels[record - 1]);
  const std::string prefix = head + std::to_string(record) + " (line " +
                             std::to_string((record - 1) * CSVtoData::LinesPerLevel + 3) + "): " + problem;
  return !problem.empty() && line.rfind(prefix, 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Its own folder: scripts/fuzz hands the same one to the save file's target.
  g_dir = FuzzDataDir("game") + "/game";
  std::filesystem::create_directories(g_dir + "/data");
  std::filesystem::create_directories(g_dir + "/res");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider in(bytes, size);
  const std::string table = in.ConsumeRandomLengthString(8192);
  const std::string save = in.ConsumeRandomLengthString(DataManager::MaxFileBytes + 1024);
  const int day = in.ConsumeIntegral<uint8_t>();

  // A fresh run: a platform of its own, and nothing of the previous input in the folders
  // or in the game's class-wide fields.
  eng::Platform platform;
  eng::Log::Quiet(true);
  eng::Device::Headless(true);
  eng::Files::SetPersistentDataPath(g_dir + "/data");
  eng::Resources::SetRoot(g_dir + "/res");
  eng::Clock::SetFixedStart(date::local_days{date::year{2026} / 3 / 1} + date::days{day} + std::chrono::hours{9});
  eng::Files::WriteText(g_dir + "/res/LevelDesign.csv", table);
  eng::Files::Remove(DataManager::GetPath());
  eng::Files::Remove(DataManager::GetPath() + ".corrupt");
  eng::Files::Remove(g_dir + "/data/events.jsonl");
  if (!save.empty()) eng::Files::WriteText(DataManager::GetPath(), save);

  {
    eng::Runtime::Options options;
    options.headless = true;
    eng::Runtime rt(options);
    rt.renderThisFrame = false;
    rt.RegisterScene(1, "game", [&rt] { BuildGameScene(rt, {}); });
    rt.LoadScene(1);
    std::ostringstream out;
    runner::HeadlessRunner play(rt, 1.0 / 20, out, runner::GameHooks(rt), "fuzz");
    play.Frames(2);
    play.Dump();
    for (int actions = 0; actions < 12 && in.remaining_bytes() > 0; ++actions) {
      switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: {
          const int card = in.ConsumeIntegralInRange<int>(0, 8);
          const int x = in.ConsumeIntegralInRange<int>(-1, 5);
          const int y = in.ConsumeIntegralInRange<int>(-1, 5);
          play.Drag(card, x, y);
          break;
        }
        case 1: play.Press("SKIP"); break;
        case 2: play.Press("Restart"); break;
        case 3: play.Wait(in.ConsumeIntegralInRange<int>(0, 40) * 0.05); break;
        case 4: play.Tap(GameSetup::ContinuePoint()); break;
        default: play.Frames(in.ConsumeIntegralInRange<int>(1, 3)); break;
      }
      play.Dump();
    }
  }

  const auto levels = ReadTable(table);
  int errors = 0;
  std::string lines;
  for (const auto& l : eng::Log::Take())
    if (l.error) {
      if (levels && IsTrueRefusal(l.text, *levels)) continue;
      ++errors;
      lines += "\n    " + l.text.substr(0, 300);
    }
  const int allowed = int(!levels) + int(SaveIsBad(save));
  FUZZ_CHECK(errors <= allowed, std::to_string(errors) + " error lines for " + std::to_string(allowed) +
                                    " bad inputs:" + lines);
  return 0;
}
