#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/support/RunTessora.h"

namespace {

// The benchmark script's two run tools, built here as scripts/bench builds them, against
// runs that never end by themselves. Each case has an outer limit of two minutes, far past
// what a bounded run takes even on a busy machine; an unbounded one meets it.
struct BenchTools {
  std::string dir = FreshDir("bench-tools");
  bool built = false;
  BenchTools() {
    const std::string src = std::string(TESSORA_SOURCE_DIR) + "/bench/tools/";
    built = Sh("clang++ -std=c++20 -O2 -o " + dir + "/runstat " + src + "runstat.cpp") == 0 &&
            Sh("clang -O2 -shared -fPIC -o " + dir + "/presentcount.so " + src + "presentcount.c -ldl") == 0;
  }
  // Exit status of `command` run in the source tree, its output in out.txt and err.txt;
  // 124 when the outer limit stopped it.
  int Sh(const std::string& command) const {
    const std::string line = "cd " + std::string(TESSORA_SOURCE_DIR) + " && timeout -k 5 120 sh -c '" + command +
                             "' >" + dir + "/out.txt 2>" + dir + "/err.txt";
    const int s = std::system(line.c_str());
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  std::string Out() const { return ReadFile(dir + "/out.txt"); }
  std::string Err() const { return ReadFile(dir + "/err.txt"); }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BenchTools, AStalledRunIsStoppedAndNamed) {
  const BenchTools t;
  ASSERT_TRUE(t.built) << t.Err();
  {
    SCOPED_TRACE("runstat: a command past its limit");
    EXPECT_EQ(t.Sh(t.dir + "/runstat -n 1 -w 0 -t 0.5 -- sleep 600"), 1) << t.Err();
    EXPECT_TRUE(Has(t.Err(), "sleep ran past 0.5 s and was stopped")) << t.Err();
  }
  {
    SCOPED_TRACE("runstat: commands within it are measured");
    EXPECT_EQ(t.Sh(t.dir + "/runstat -n 2 -w 0 -t 60 -- true ::: sleep 0.1"), 0) << t.Err();
    EXPECT_TRUE(Has(t.Out(), "runs=2 median_ms=")) << t.Out();
  }
  {
    // A window run whose game ignores SIGTERM and whose action hangs (a pointer tool
    // that never returns): the action is stopped, the game killed, the line written.
    SCOPED_TRACE("idlestat.sh");
    WriteFile(t.dir + "/game.sh", "trap '' TERM\nwhile :; do sleep 0.05; done\n");
    EXPECT_EQ(t.Sh("TESSORA_ACTION_LIMIT=1 bench/tools/idlestat.sh " + t.dir +
                   "/presentcount.so 1 1 \"sleep 600\" -- bash " + t.dir + "/game.sh"),
              0)
        << t.Err();
    EXPECT_TRUE(Has(t.Out(), "cpu_share=")) << t.Out();
    EXPECT_TRUE(Has(t.Out(), "seconds=1")) << t.Out();
  }
}

}  // namespace
