#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/support/RunTessora.h"

namespace {

// The headless dump says, frame-exactly, what a window would do after the last frame:
// whether its picture changed and when the runtime next needs a frame.
TEST(DrawingDump, SaysWhenTheGameWouldSleepAndWhenItMustDraw) {
  struct Case {
    int level;
    const char* script;
    bool changed;
    bool sleeps;  // nextFrameIn is null: only an outside event wakes it
  };
  const std::vector<Case> cases = {
      {3, "wait 1\ndump\n", true, false},          // the cover still fades
      {3, "wait 6\ndump\n", false, true},          // a still board
      {1, "wait 6\ndump\n", true, false},          // the tutorial hand loops
      {3, "wait 6\ntap 360 640\ndump\n", true, false},  // a tap is drawn
  };
  for (const Case& c : cases) {
    const std::string dir = FreshDir("drawing-dump");
    std::filesystem::create_directories(dir + "/data");
    WriteFile(dir + "/data/privateData",
              "{\"CurrentLevel\":" + std::to_string(c.level) + ",\"CurrentLevelStartDataSend\":true}");
    const RunResult r = RunScript(dir, c.script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u) << r.out;
    const auto& d = r.dumps[0]["drawing"];
    EXPECT_EQ(d["changed"], c.changed) << c.level << ": " << c.script;
    EXPECT_EQ(d["nextFrameIn"].is_null(), c.sleeps) << c.level << ": " << c.script << d.dump();
    if (!c.sleeps) EXPECT_EQ(d["nextFrameIn"], 0.0) << c.script;
    EXPECT_EQ(d["drawn"], 0) << "a headless run draws only for screenshots";
  }
}

}  // namespace
