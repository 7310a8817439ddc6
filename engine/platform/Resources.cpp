/*
 * Finds resource files by name under one root folder and reads them whole. The root sits in the
 * current Platform's state and is worked out at first use unless SetRoot gave one; Exists and
 * LoadText both search through Locate.
 */
#include "engine/platform/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Platform.h"
#include "engine/platform/PlatformError.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
struct ResourcesState {
  std::string root;
};
std::string& RootRef() { return Platform::Current().State<ResourcesState>().root; }
[[maybe_unused]] const bool placed = Platform::Place<ResourcesState>(Platform::Order::Resources);

std::string DefaultRoot() {
  std::error_code ec;
  // This link exists on Linux; elsewhere ec is set and the working directory is used.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /opt/t/bin/game this tries /opt/t/bin/resources, then /opt/t/resources.
    for (fs::path p : {exe.parent_path() / "resources", exe.parent_path().parent_path() / "resources"})
      if (fs::is_directory(p, ec)) return p.string();
  }
  return (fs::current_path(ec) / "resources").string();
}

fs::path Locate(std::string_view name) {
  const fs::path root = Resources::Root();
  std::error_code ec;
  // The first match wins, so NAME.csv hides NAME.txt. The empty extension comes last and also lets
  // a full file name work.
  for (const char* ext : {".csv", ".txt", ".json", ""}) {
    fs::path p = root / (std::string(name) + ext);
    if (fs::is_regular_file(p, ec)) return p;
  }
  return {};
}
}  // namespace

void Resources::SetRoot(std::string dir) { RootRef() = std::move(dir); }

const std::string& Resources::Root() {
  // An empty root means not chosen yet, so SetRoot("") brings the default back.
  if (RootRef().empty()) RootRef() = DefaultRoot();
  return RootRef();
}

bool Resources::Exists(std::string_view name) { return !Locate(name).empty(); }

std::string Resources::LoadText(std::string_view name) {
  fs::path p = Locate(name);
  if (p.empty()) throw PlatformError(std::string(name) + ": no such resource in " + Root());
  std::ifstream in(p, std::ios::binary);
  if (!in) throw PlatformError(std::string(name) + ": cannot read " + p.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw PlatformError(std::string(name) + ": cannot read " + p.string());
  return ss.str();
}

}  // namespace eng
