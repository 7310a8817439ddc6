// tessora-draw-level: the level tool's drawing host. The level tool links no engine;
// for `tessora-levels show --png` it runs this program, which draws one record of a
// table as the game does (its own scene and renderer, headless) and writes it as PNG.
// The game runs without its outside services: no version query, no analytics,
// attribution or social SDK, no event collector.
//
//   tessora-draw-level TABLE RECORD OUT.png
//
// Exit 0 when the picture is written; 2 with one line on standard error otherwise.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/runner/Host.h"
#include "app/runner/Options.h"
#include "app/runner/Script.h"
#include "engine/platform/Log.h"
#include "engine/services/Services.h"

namespace {

constexpr int kOk = 0, kUnusable = 2;

// A new folder of this run's own: in the system's temporary folder, else beside the
// picture (TMPDIR may name a folder that is not there).
std::optional<std::filesystem::path> ScratchFolder(const std::string& out) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> bases;
  if (const fs::path tmp = fs::temp_directory_path(ec); !ec) bases.push_back(tmp);
  bases.push_back(fs::absolute(out, ec).parent_path());
  for (const fs::path& base : bases) {
    std::string dir = (base / "tessora-levels-show-XXXXXX").string();
    if (mkdtemp(dir.data())) return fs::path(dir);
  }
  return std::nullopt;
}

// Runs the game headless on a scratch copy of the table, opened at `record`, and saves
// its screen once the boot cover has gone. The commands go to the runner as they are,
// so any path will do.
int RenderPng(const std::string& table, int record, const std::string& out) {
  namespace fs = std::filesystem;
  const std::optional<fs::path> dir = ScratchFolder(out);
  const auto fail = [&](const std::string& why) {
    std::cerr << "--png " << eng::Log::Path(out) << ": the picture could not be written (" << why << ")\n";
    return kUnusable;
  };
  if (!dir) return fail("no scratch folder in the temporary folder or beside the picture");
  std::error_code ec;
  fs::create_directories(*dir / "resources", ec);
  if (!ec) fs::create_directories(*dir / "data", ec);
  if (!ec) fs::copy_file(table, *dir / "resources" / "LevelDesign.csv", ec);
  if (ec) {
    const std::string why = "scratch folder: " + eng::Log::Escaped(ec.message(), 200);
    fs::remove_all(*dir, ec);
    return fail(why);
  }
  std::vector<runner::Command> commands = {{runner::Command::Kind::Wait, 1, {6}, {}},
                                           {runner::Command::Kind::Screenshot, 2, {}, fs::absolute(out, ec).string()}};
  runner::Options o;
  o.headless = true;
  o.resources = (*dir / "resources").string();
  o.dataDir = (*dir / "data").string();
  o.level = record;
  o.outsideServices = false;
  int rc = kUnusable;
  try {
    runner::ApplyPlatformSettings(o);
    rc = runner::RunHeadless(o, commands, "--png") == 0 && fs::exists(out, ec) ? kOk : kUnusable;
  } catch (const std::exception& e) {
    std::cerr << "--png: " << eng::Log::Escaped(e.what(), 300) << "\n";
  }
  fs::remove_all(*dir, ec);
  if (rc != kOk) std::cerr << "--png " << eng::Log::Path(out) << ": the picture could not be written\n";
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: tessora-draw-level TABLE RECORD OUT.png\n";
    return kUnusable;
  }
  char* end = nullptr;
  const long record = std::strtol(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0' || record < 1 || record > 1'000'000'000) {
    std::cerr << "tessora-draw-level: RECORD " << eng::Log::Escaped(argv[2], 80) << ": not a record number\n";
    return kUnusable;
  }
  return RenderPng(argv[1], static_cast<int>(record), argv[3]);
}
