#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "e2e/support/Layout.h"
#include "e2e/support/RunTessora.h"

namespace {

// The fullest board (kFullBoardTable) is played as level 3, so its rule line shows.

struct Screen {
  int w, h;
  std::string safeArea;  // "" for the whole screen
  Box safe;
  float devicePixelsPerCss;
  const char* orientation;
};

std::string NameOf(const Screen& s) { return std::to_string(s.w) + "x" + std::to_string(s.h) + " " + s.safeArea; }

RunResult RunOn(const std::string& dir, const Screen& s, const std::string& script) {
  WriteFile(dir + "/LevelDesign.csv", kFullBoardTable);
  WriteFile(dir + "/s.txt", script);
  std::vector<std::string> args{"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data", "--resources",
                                dir, "--level", "3", "--screen", std::to_string(s.w) + "x" + std::to_string(s.h)};
  if (!s.safeArea.empty()) args.insert(args.end(), {"--safe-area", s.safeArea});
  return RunTessora(args);
}

// Phones upright and sideways (a side notch, a home bar, the smallest phones at 568 × 320
// CSS px), tablets both ways, and the square where the layouts meet.
const Screen kScreens[] = {
    {640, 1136, "", {0, 0, 640, 1136}, 2, "portrait"},
    {1082, 2402, "", {0, 0, 1082, 2402}, 2.625f, "portrait"},
    {1080, 2340, "0,0,1080,2240", {0, 0, 1080, 2240}, 3, "portrait"},
    {1536, 2048, "", {0, 0, 1536, 2048}, 2, "portrait"},
    {1000, 1000, "", {0, 0, 1000, 1000}, 1, "portrait"},
    {1002, 1000, "", {0, 0, 1002, 1000}, 1, "landscape"},
    {2402, 1082, "", {0, 0, 2402, 1082}, 2.625f, "landscape"},
    {1136, 640, "", {0, 0, 1136, 640}, 2, "landscape"},
    {2400, 1080, "120,0,2160,1080", {120, 0, 2160, 1080}, 2.625f, "landscape"},
    {2340, 1080, "0,0,2240,1080", {0, 0, 2240, 1080}, 3, "landscape"},
    {2532, 1170, "141,63,2250,1107", {141, 63, 2250, 1107}, 3, "landscape"},
    {2048, 1536, "", {0, 0, 2048, 1536}, 2, "landscape"},
};

}  // namespace

// Each shape gets the layout its safe area calls for. In both, every control, tile,
// hand card, top text and the rule line lies inside the safe area; no touch target
// covers another and no text covers a touch target of the board or hand; and every
// control, tile and card is at least 44 CSS px, the common touch-target size.
TEST(Orientation, EveryShapeFitsItsSafeAreaWithTouchTargetsOf44CssPx) {
  for (const Screen& s : kScreens) {
    const std::string name = NameOf(s);
    RunResult r = RunOn(FreshDir("orientation"), s, "wait 6\ndump\n");
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    ASSERT_EQ(r.dumps.size(), 1u) << name;
    const auto& d = r.dumps[0];
    EXPECT_EQ(d["layout"]["orientation"], s.orientation) << name;
    ASSERT_EQ(d["rule"]["shown"], true) << name;

    std::vector<std::pair<std::string, Box>> targets, texts;
    for (auto& [c, rect] : d["controls"].items()) targets.push_back({c, BoxOf(rect)});
    ASSERT_EQ(d["tiles"].size(), 5u) << name;
    for (size_t y = 0; y < 5; ++y)
      for (size_t x = 0; x < 5; ++x)
        targets.push_back({"tile " + std::to_string(x) + "," + std::to_string(y), BoxOf(d["tiles"][y][x])});
    ASSERT_EQ(d["handCards"].size(), 8u) << name;
    for (size_t i = 0; i < 8; ++i) targets.push_back({"hand card " + std::to_string(i), BoxOf(d["handCards"][i])});
    for (const char* t : {"LevelDisplay", "GoalCaption", "StageGoalNumber", "RuleLine"})
      texts.push_back({t, BoxOf(d["texts"][t])});

    auto inside = [&](const Box& b) {
      return b[0] >= s.safe[0] && b[1] >= s.safe[1] && b[0] + b[2] <= s.safe[0] + s.safe[2] + 0.01f &&
             b[1] + b[3] <= s.safe[1] + s.safe[3] + 0.01f;
    };
    for (const auto* list : {&targets, &texts})
      for (const auto& [what, box] : *list) EXPECT_TRUE(inside(box)) << name << ": " << what << " outside the safe area";
    for (const auto& [what, box] : targets)
      EXPECT_GE(std::min(box[2], box[3]) / s.devicePixelsPerCss, 44) << name << ": " << what;
    for (size_t i = 0; i < targets.size(); ++i) {
      for (size_t j = i + 1; j < targets.size(); ++j)
        EXPECT_FALSE(Overlap(targets[i].second, targets[j].second))
            << name << ": " << targets[i].first << " covers " << targets[j].first;
      if (targets[i].first.rfind("tile", 0) == 0 || targets[i].first.rfind("hand", 0) == 0)
        for (const auto& [what, box] : texts)
          EXPECT_FALSE(Overlap(box, targets[i].second)) << name << ": " << what << " covers " << targets[i].first;
    }
  }
}

namespace {

const Screen kUpright{1080, 1920, "", {0, 0, 1080, 1920}, 3, "portrait"};
const Screen kSideways{1920, 1080, "", {0, 0, 1920, 1080}, 3, "landscape"};

std::array<float, 2> Centre(const nlohmann::json& r) { return {float(r[0]) + float(r[2]) / 2, float(r[1]) + float(r[3]) / 2}; }

std::string At(std::array<float, 2> p) { return std::to_string(int(p[0])) + " " + std::to_string(int(p[1])); }

// The hand's boxes match, card by card, within a pixel.
void ExpectSameHand(const nlohmann::json& got, const nlohmann::json& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i)
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(float(got[i][k]), float(want[i][k]), 1.0f) << what << ": card " << i;
}

}  // namespace

// A card held while the phone turns is neither lost nor placed: the turn ends the press,
// the card glides home to its slot in the new layout, and the finger's late release
// does nothing. Turned back, the first layout returns as it was.
TEST(Orientation, ACardHeldThroughATurnGlidesHomeAndIsNotPlaced) {
  RunResult upright = RunOn(FreshDir("turn-upright"), kUpright, "wait 6\ndump\n");
  RunResult sideways = RunOn(FreshDir("turn-sideways"), kSideways, "wait 6\ndump\n");
  ASSERT_EQ(upright.dumps.size(), 1u) << upright.err;
  ASSERT_EQ(sideways.dumps.size(), 1u) << sideways.err;
  const auto& start = upright.dumps[0];
  const auto card = Centre(start["handCards"][0]), tile = Centre(start["tiles"][2][2]);

  const std::string script = "wait 6\ndown " + At(card) + "\nmove " + At(tile) + "\nframes 3\ndump\n" +
                             "screen 1920 1080\nframes 1\ndump\nwait 1\ndump\nup " + At(tile) + "\nwait 1\ndump\n" +
                             "screen 1080 1920\nwait 1\ndump\n";
  RunResult r = RunOn(FreshDir("turn-held"), kUpright, script);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 5u) << r.out;
  const auto &held = r.dumps[0], turning = r.dumps[1], home = r.dumps[2], released = r.dumps[3], back = r.dumps[4];
  EXPECT_NE(Centre(held["handCards"][0]), card) << "the card follows the finger";
  EXPECT_EQ(turning["layout"]["orientation"], "landscape");
  for (const auto* d : {&turning, &home, &released, &back}) {
    EXPECT_EQ((*d)["board"], start["board"]) << "nothing was placed";
    EXPECT_EQ((*d)["hand"], start["hand"]) << "no card was lost";
  }
  ExpectSameHand(home["handCards"], sideways.dumps[0]["handCards"], "home in the sideways hand");
  ExpectSameHand(released["handCards"], sideways.dumps[0]["handCards"], "the late release moves nothing");
  const auto& sounds = released["sounds"];
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "place"), 0) << sounds;
  EXPECT_EQ(back["layout"], start["layout"]);
  ExpectSameHand(back["handCards"], start["handCards"], "turned back");
  EXPECT_EQ(back["tiles"], start["tiles"]);
}

// A placement made upright and taken back sideways puts the card into its own slot of
// the sideways hand, and the next drag plays in the new layout.
TEST(Orientation, AnUndoAfterATurnDealsTheCardIntoTheNewLayout) {
  RunResult sideways = RunOn(FreshDir("undo-sideways"), kSideways, "wait 6\ndump\n");
  ASSERT_EQ(sideways.dumps.size(), 1u) << sideways.err;
  RunResult r = RunOn(FreshDir("undo-turn"), kUpright,
                    "wait 6\ndrag 0 0 0\nwait 2\ndump\nscreen 1920 1080\nframes 2\npress Undo\nwait 1\ndump\n"
                    "drag 0 0 0\nwait 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 3u) << r.out;
  EXPECT_EQ(r.dumps[0]["hand"].size(), 7u) << "the first card was placed";
  EXPECT_EQ(r.dumps[1]["board"], sideways.dumps[0]["board"]);
  EXPECT_EQ(r.dumps[1]["hand"], sideways.dumps[0]["hand"]);
  ExpectSameHand(r.dumps[1]["handCards"], sideways.dumps[0]["handCards"], "after the undo");
  EXPECT_EQ(r.dumps[2]["board"][0][0], 1) << "placed again, sideways";
  EXPECT_EQ(r.dumps[2]["hand"].size(), 7u);
}
