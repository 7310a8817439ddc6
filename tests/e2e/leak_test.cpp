#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/support/RunTessora.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

// A headless run that draws text (its fonts found through fontconfig), plays a move and
// skips ends holding nothing the leak checker counts as lost, whatever the suite's own
// leak setting.
TEST(Leaks, AHeadlessRunEndsWithNothingLost) {
  if (!kLeakChecked) GTEST_SKIP() << "a build without AddressSanitizer has no leak checker";
  const std::string dir = FreshDir("leaks");
  std::filesystem::create_directories(dir + "/data");
  WriteFile(dir + "/s.txt", "wait 5\ndrag 0 1 0\nwait 2\npress SKIP\nwait 1\nscreenshot " + dir + "/shot.png\ndump\n");
  const RunResult r = RunTessora({"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data", "--resources",
                                  std::string(TESSORA_SOURCE_DIR) + "/resources"},
                                 120, {"ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"});
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 3000);
  EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err.substr(0, 3000);
  EXPECT_EQ(r.dumps.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir + "/shot.png"));
}

}  // namespace
