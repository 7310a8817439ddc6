#include "engine/platform/Json.h"
#include "game/panels/RuleLine.h"
#include "game/player/SettingsFile.h"
#include "game/scenes/GameFixture.h"

namespace {

using RuleLineTest = GameFixture;

// Level 3's first move is a trap; its hand has two cards.
const TestLevel kLevel{{"0 0", "0 2"}, {2, 3}, 4};

bool Shown(eng::Runtime& rt) { return rt.Find("RuleLine")->GetComponent<RuleLine>()->Showing(); }
bool SettingsSayRuleShown() { return SettingsFile::Load().RuleShown; }

// Shown on level 3 until the first placement, and never again for this player: not
// after a restart, not in the next run.
TEST_F(RuleLineTest, Level3ShowsTheRuleUntilTheFirstPlacementOnce) {
  Start({kLevel, kLevel, kLevel, kLevel}, 3, true);
  EXPECT_TRUE(Shown(rt));
  EXPECT_EQ(rt.Find("RuleText")->GetComponent<eng::TextMesh>()->text(),
            "A card grows by one for each\nequal neighbour it takes in");
  EXPECT_FALSE(SettingsSayRuleShown());
  Hold(0, TileAt(0, 0)->transform().position());
  EXPECT_TRUE(Shown(rt)) << "a card in the hand is not a placement";
  Release();
  Step();
  EXPECT_FALSE(Shown(rt));
  EXPECT_TRUE(SettingsSayRuleShown());
  Wait(1);
  Press("Restart");
  Wait(0.5);
  EXPECT_FALSE(Shown(rt)) << "after a restart";

  FreshGame again(*this, {kLevel, kLevel, kLevel, kLevel}, 3, true);
  again.Step();
  EXPECT_FALSE(Shown(again.rt)) << "the next run";
}

// Level 2 cleared: while its clear panel shows, the record names level 3 over level 2's
// board; the line waits for level 3's own board.
TEST_F(RuleLineTest, WaitsForLevel3sOwnBoard) {
  const TestLevel one{{"1 0"}, {1}, 2};
  Start({one, one, kLevel}, 2, true);
  Drag(0, 1, 0);
  Wait(1);
  ASSERT_TRUE(PanelActive());
  ASSERT_EQ(Data::GameData->CurrentLevel, 3);
  EXPECT_FALSE(Shown(rt)) << "over level 2's board";
  EXPECT_FALSE(SettingsSayRuleShown());
  Wait(2.5);
  Tap({360, 400});
  Wait(1);
  ASSERT_EQ(stage->BuiltLevel(), 3);
  EXPECT_TRUE(Shown(rt));
}

// Only on level 3; a player who has not yet seen it through sees it again there.
TEST_F(RuleLineTest, OnlyLevel3AndOnlyUntilSeenThrough) {
  struct Case {
    int level;
    bool seenBefore;
    bool shown;
  };
  for (const Case& c : {Case{2, false, false}, Case{4, false, false}, Case{3, false, true}, Case{3, true, false}}) {
    SettingsFile::Values v;
    v.RuleShown = c.seenBefore;
    SettingsFile::Save(v);  // the data folder outlives the cases: each writes its own
    FreshGame run(*this, {kLevel, kLevel, kLevel, kLevel}, c.level, true);
    run.Step();
    EXPECT_EQ(Shown(run.rt), c.shown) << "level " << c.level << (c.seenBefore ? ", seen before" : "");
  }
}

}  // namespace
