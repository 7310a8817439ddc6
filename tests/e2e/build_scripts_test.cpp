#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/RunTessora.h"

namespace {

// The project's scripts in a copy of their own, with stand-ins first on PATH: every
// package installed, a cmake that keeps a build folder's cache of the settings it was
// configured with and records each call, and a ctest that passes.
struct ScriptSandbox {
  std::string root = FreshDir("build-scripts");
  ScriptSandbox() {
    namespace fs = std::filesystem;
    fs::copy(std::string(TESSORA_SOURCE_DIR) + "/scripts", root + "/scripts", fs::copy_options::recursive);
    fs::create_directories(root + "/bin");
    WriteFile(root + "/bin/dpkg-query", "#!/bin/sh\necho 'install ok installed'\n");
    WriteFile(root + "/bin/cmake",
              "#!/bin/sh\n"
              "echo \"$*\" >> " + root + "/calls.txt\n"
              "if [ \"$1\" = --build ]; then\n"
              "  printf '#!/bin/sh\\nexit 0\\n' > \"$2/tessora\"; chmod +x \"$2/tessora\"; exit 0\n"
              "fi\n"
              "dir=; werror=OFF\n"
              "while [ $# -gt 0 ]; do\n"
              "  case \"$1\" in -B) dir=$2; shift ;; -DTESSORA_WERROR=*) werror=${1#-DTESSORA_WERROR=} ;; esac\n"
              "  shift\n"
              "done\n"
              "mkdir -p \"$dir\"\n"
              "echo \"TESSORA_WERROR:BOOL=$werror\" > \"$dir/CMakeCache.txt\"\n");
    WriteFile(root + "/bin/ctest", "#!/bin/sh\nexit 0\n");
    for (const char* f : {"dpkg-query", "cmake", "ctest"})
      fs::permissions(root + "/bin/" + f, fs::perms::owner_all);
  }
  int Run(const std::string& script) const {
    const std::string line = "cd " + root + " && env PATH=" + root + "/bin:$PATH " + script + " >>" + root +
                             "/out.txt 2>&1";
    const int s = std::system(line.c_str());
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  // The cmake calls that configured a folder (all but builds).
  std::vector<std::string> Configures() const {
    std::vector<std::string> out;
    std::istringstream calls(std::filesystem::exists(root + "/calls.txt") ? ReadFile(root + "/calls.txt") : "");
    for (std::string line; std::getline(calls, line);)
      if (line.rfind("--build", 0) != 0) out.push_back(line);
    return out;
  }
};

// Playing and testing in turn, in either order, configure build/ once: the second script
// finds the folder set up as it wants it and rebuilds nothing for a setting.
TEST(BuildScripts, PlayAndTestConfigureTheBuildFolderAlike) {
  for (const auto& order : {std::vector<std::string>{"scripts/play", "scripts/test", "scripts/play", "scripts/test"},
                            std::vector<std::string>{"scripts/test", "scripts/play", "scripts/test"}}) {
    const ScriptSandbox box;
    for (const auto& script : order) EXPECT_EQ(box.Run(script), 0) << script << ":\n" << ReadFile(box.root + "/out.txt");
    const auto configures = box.Configures();
    ASSERT_EQ(configures.size(), 1u) << order.front() << " first:\n" << ReadFile(box.root + "/calls.txt");
    EXPECT_NE(configures[0].find("-B build "), std::string::npos) << configures[0];
  }
}

}  // namespace
