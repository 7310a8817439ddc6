#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "e2e/support/RunTessora.h"
#include "e2e/support/Shot.h"

namespace {

// 3 x 1, hand 1, 1, 2.
const char* kRow = ",1,1,3,3,1,1,2\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n,0,0,0,0,0\n";
const std::string kReach = "wait 6\npress SKIP\nwait 1\npress SKIP\nwait 1\n";

bool Near(SDL_Color c, int r, int g, int b, int tol = 16) {
  return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

// A point of a control's face, (u, v) from its top left in units of its side.
SDL_Color Face(const Shot& shot, const nlohmann::json& rect, float u, float v) {
  const float x = rect[0], y = rect[1], w = rect[2], h = rect[3];
  return shot.At(x + w * u, y + h * (1 - v));
}

}  // namespace

// `undo` counts the moves that can be taken back and says when a tap would do it; a
// tap takes back one and the board and hand are as before it.
TEST(Undo, TheDumpCountsTheMovesAndATapTakesOneBack) {
  const std::string dir = FreshDir("undo-dump");
  WriteFile(dir + "/LevelDesign.csv", ThreeLevelTable(kRow));
  RunResult r = RunWithTable(dir, kReach + "dump\ndrag 0 0 0\nwait 1\ndrag 0 2 0\ndump\nwait 1\ndump\n"
                                           "press Undo\ndump\npress Undo\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 5u) << r.out;
  const auto& start = r.dumps[0];
  EXPECT_EQ(start["undo"], nlohmann::json({{"usable", false}, {"moves", 0}}));
  EXPECT_EQ(r.dumps[1]["undo"], nlohmann::json({{"usable", false}, {"moves", 2}})) << "the lock is on";
  EXPECT_EQ(r.dumps[2]["undo"], nlohmann::json({{"usable", true}, {"moves", 2}}));
  EXPECT_EQ(r.dumps[3]["board"], nlohmann::json::array({nlohmann::json::array({1, 0, 0})}));
  EXPECT_EQ(r.dumps[3]["hand"], nlohmann::json::array({1, 2}));
  EXPECT_EQ(r.dumps[3]["undo"]["moves"], 1);
  EXPECT_EQ(r.dumps[4]["board"], start["board"]);
  EXPECT_EQ(r.dumps[4]["hand"], start["hand"]);
  EXPECT_EQ(r.dumps[4]["restart"], start["restart"]);
  EXPECT_EQ(r.dumps[4]["undo"], start["undo"]);
}

// Sound and Vibrate off carry a white slash; Restart and Undo fade while they take no
// taps and show full once a placement has settled.
TEST(ControlState, SwitchesShowOffAndIdleControlsFade) {
  const std::string dir = FreshDir("control-state");
  WriteFile(dir + "/LevelDesign.csv", ThreeLevelTable(kRow));
  RunResult r = RunWithTable(dir, kReach + "screenshot " + dir + "/on.png\npress Sound\npress Vibrate\nwait 0.1\n"
                                           "drag 0 0 0\nwait 1\ndump\nscreenshot " + dir + "/off.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u) << r.out;
  const auto& c = r.dumps[0]["controls"];
  Shot on(dir + "/on.png"), off(dir + "/off.png");
  ASSERT_NE(on.s, nullptr);
  ASSERT_NE(off.s, nullptr);
  for (const char* s : {"Sound", "Vibrate"}) {
    // On the slash's line, clear of both icons.
    EXPECT_TRUE(Near(Face(on, c[s], 0.7f, 0.715f), 107, 97, 128)) << s << " on: no slash";
    EXPECT_TRUE(Near(Face(off, c[s], 0.7f, 0.715f), 255, 255, 255)) << s << " off: the slash";
  }
  for (const char* s : {"Restart", "Undo"}) {
    EXPECT_TRUE(Near(Face(on, c[s], 0.07f, 0.5f), 191, 184, 190)) << s << " faded before the first placement";
    EXPECT_TRUE(Near(Face(off, c[s], 0.07f, 0.5f), 107, 97, 128)) << s << " full once it takes taps";
  }
}
