/*
 * Checks how a level number picks a record and how a table file becomes records when a MapInfo
 * wakes. The lookup tests fill LevelDatas by hand and need neither a runtime nor a file. The
 * waking tests write LevelDesign.csv into a temporary resource folder, wake a MapInfo over it,
 * then compare its records, its LoadError and the log. The log is shared state that Take empties,
 * so a reading covers what was written since the one before.
 */
#include "game/level/MapInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"

namespace {

// A MapInfo holding n records whose Level fields (100 + position) differ from their
// positions, which is what the lookup goes by.
struct Records {
  explicit Records(int n) {
    for (int i = 1; i <= n; ++i) {
      LevelData r;
      r.Level = 100 + i;
      map.LevelDatas.push_back(r);
    }
  }
  MapInfo map;
};

TEST(MapInfoLookup, LevelsPastTheEndRepeat) {
  const Records records(20);
  const MapInfo& m = records.map;
  // Past the end the remainder picks the record, and a remainder of 0 gives the first one, not the
  // last: with 20 records, 39 gives 19, but 40 and 60 give 1.
  const std::pair<int, int> cases[] = {{1, 1},   {20, 20}, {21, 1}, {22, 2}, {39, 19},
                                       {40, 1},  {41, 1},  {60, 1}, {0, 1},  {401, 1}};
  for (auto [level, record] : cases) EXPECT_EQ(m.GetLevelData(level).Level, 100 + record) << level;
  // The shared record itself, not a copy.
  EXPECT_EQ(&m.GetLevelData(25), &m.LevelDatas[4]);
}

TEST(MapInfoLookup, NegativeLevelAndEmptyTableAreOutOfRange) {
  EXPECT_THROW(Records(3).map.GetLevelData(-1), std::out_of_range);
  EXPECT_THROW(Records(3).map.GetLevelData(std::numeric_limits<int>::min()), std::out_of_range);
  EXPECT_EQ(Records(3).map.GetLevelData(std::numeric_limits<int>::max()).Level, 101);  // 2147483647 % 3 = 1
  EXPECT_THROW(Records(0).map.GetLevelData(1), std::out_of_range);
}

TEST(MapInfoLookup, SingleRecordServesEveryLevel) {
  const Records records(1);
  const MapInfo& m = records.map;
  for (int level : {0, 1, 2, 7}) EXPECT_EQ(m.GetLevelData(level).Level, 101);
}

// Wakes a MapInfo in a real runtime over a resource folder holding `table` (or none).
class MapInfoWake : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = eng::Resources::Root();
    // The process id too: other copies of the suite may run at the same time.
    dir_ = std::filesystem::temp_directory_path() / ("mapinfo-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    eng::Resources::SetRoot(dir_.string());
    eng::Log::Quiet(true);
    // Drops lines left from before this test, which would upset the exact line counts.
    eng::Log::Take();
  }
  void TearDown() override {
    eng::Resources::SetRoot(savedRoot_);
    std::filesystem::remove_all(dir_);
    eng::Log::Quiet(false);
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // Wake reads it. Binary mode keeps the line ends as given.
  void WriteTable(const std::string& text) { std::ofstream(dir_ / "LevelDesign.csv", std::ios::binary) << text; }
  // The scene may hold any LevelSelect; waking resets it.
  MapInfo* Wake() {
    rt_.BeginBatch();
    auto* m = rt_.CreateObject("MapInfo")->AddComponent<MapInfo>();
    // Set before EndBatch wakes the component, so a 1 found afterwards comes from waking.
    m->LevelSelect = 9;
    rt_.EndBatch();
    return m;
  }
  // Turns the debug print on and runs the frame that writes it: the lines it wrote.
  auto PrintRecord(MapInfo* m) {
    m->printMapdata = true;
    rt_.Step(1.0 / 60);
    return eng::Log::Take();
  }
  // Empties the log and drops lines that are not errors, so call it once per wake.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& l : eng::Log::Take())
      if (l.error) out.push_back(l.text);
    return out;
  }

  eng::Runtime rt_;
  std::string savedRoot_;
  std::filesystem::path dir_;
};

// The third line holds Level 7 in its second cell, and the five lines after it are the board's
// rows. The first cell of a row is not part of the board; then 1 reads as NO_1, 0 as NONE and an
// empty cell as BLANK.
const char* kOneLevel =
    "t\n#1\n,7,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,9,8,7,6,";

TEST_F(MapInfoWake, ReadsTheTableAndSelectsTheFirstRecord) {
  WriteTable(kOneLevel);
  MapInfo* m = Wake();
  ASSERT_EQ(m->LevelDatas.size(), 1u);
  EXPECT_EQ(m->LevelSelect, 1);
  EXPECT_EQ(m->LoadError(), "");
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(m->GetLevelData(3).Level, 7);
}

TEST_F(MapInfoWake, UnreadableTableIsKeptAsOneErrorLine) {
  struct Case {
    const char* table;  // nullptr: no resource at all
    std::string error;  // expected start of the error
  };
  const Case cases[] = {
      {nullptr, "LevelDesign: no such resource"},
      {"title only", "LevelDesign: no levels"},
      {"t\n#1\n,x,1,2,2,1\n,1,0,,,\n,,,,,\n,,,,,\n,,,,,\n,,,,,", "LevelDesign: line 3, cell 2: \"x\" is not an integer"},
  };
  for (const auto& c : cases) {
    // Removing a file that is not there is no error, so the first pass is fine, and the nullptr
    // case finds no table.
    std::filesystem::remove(dir_ / "LevelDesign.csv");
    if (c.table) WriteTable(c.table);
    MapInfo* m = Wake();
    EXPECT_TRUE(m->LevelDatas.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(m->LoadError().rfind(c.error, 0), 0u) << m->LoadError();
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], m->LoadError());
  }
}

TEST_F(MapInfoWake, DebugPrintWritesTheRecordOnceInKorean) {
  WriteTable(kOneLevel);
  MapInfo* m = Wake();
  m->LevelSelect = 1;
  const auto lines = PrintRecord(m);
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0].text, "선택한 레벨은 1, 데이터상 레벨은 7,  ");
  EXPECT_EQ(lines[1].text, "x : 0, y : 0 = NO_1");
  EXPECT_EQ(lines[2].text, "x : 1, y : 0 = NONE");
  EXPECT_EQ(lines[3].text, "x : 2, y : 0 = BLANK");
  EXPECT_EQ(lines[21].text, "x : 0, y : 4 = NO_9");
  EXPECT_EQ(lines[25].text, "x : 4, y : 4 = BLANK");
  // The print clears its own flag, so the next frame writes nothing.
  EXPECT_FALSE(m->printMapdata);
  rt_.Step(1.0 / 60);
  EXPECT_TRUE(eng::Log::Take().empty());
}

TEST_F(MapInfoWake, DebugPrintWritesAKindOutsideTheEnumerationAsItsNumber) {
  WriteTable(kOneLevel);
  MapInfo* m = Wake();
  m->LevelDatas[0].TileTable[0][0] = TileType(42);  // a hand-made record
  // The first index is x, so this cell is printed second in the top row.
  m->LevelDatas[0].TileTable[1][0] = TileType(-3);
  const auto lines = PrintRecord(m);
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[1].text, "x : 0, y : 0 = 42");
  EXPECT_EQ(lines[2].text, "x : 1, y : 0 = -3");
  EXPECT_EQ(lines[3].text, "x : 2, y : 0 = BLANK");
}

}  // namespace
