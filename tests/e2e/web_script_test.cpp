#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/support/RunTessora.h"

namespace {

// scripts/web's cache key against a stand-in emcc whose --version says much more than its
// first line, as emcc does: the key comes from that line whatever follows it, and a long
// output (which ends a pipe into head before emcc has written it all) never stops the script.
TEST(WebScript, TheCacheKeyIsTheFirstLineOfEmccsVersionWhateverFollows) {
  const std::string first = "emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 ()";
  for (const int more : {0, 3, 200000}) {
    const std::string dir = FreshDir("web-emcc-" + std::to_string(more));
    std::filesystem::create_directories(dir + "/bin");
    WriteFile(dir + "/bin/emcc", "#!/bin/sh\necho '" + first + "'\ni=0\nwhile [ $i -lt " + std::to_string(more) +
                                     " ]; do echo 'This is free and open source software under the MIT license.'; i=$((i+1)); done\n");
    std::filesystem::permissions(dir + "/bin/emcc", std::filesystem::perms::owner_all);
    const std::string env = "env PATH=" + dir + "/bin:$PATH XDG_CACHE_HOME=" + dir + "/cache ";
    const std::string src = std::string(TESSORA_SOURCE_DIR);
    const int s = std::system(("cd " + src + " && " + env + "scripts/web --cache-path >" + dir + "/out.txt 2>" + dir + "/err.txt").c_str());
    ASSERT_TRUE(WIFEXITED(s)) << more;
    EXPECT_EQ(WEXITSTATUS(s), 0) << more << " lines more: " << ReadFile(dir + "/err.txt");
    // The key as the cache has always been named: the recipe, then that one line.
    std::system(("cd " + src + " && (cat scripts/web-deps; echo '" + first + "') | sha256sum | cut -c1-16 >" + dir +
                 "/key.txt").c_str());
    std::string key = ReadFile(dir + "/key.txt");
    key.erase(key.find_last_not_of('\n') + 1);
    EXPECT_EQ(ReadFile(dir + "/out.txt"), dir + "/cache/tessora-web/" + key + "\n") << more;
  }
}

}  // namespace
