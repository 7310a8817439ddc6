// The level tool on the shipped table and on small tables written here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/level/CSVtoData.h"
#include "game/level/LevelData.h"

namespace {

// A file of this test process's own: the machine may run other copies of the suite (a
// sanitized build, another checkout) at the same time, on the same temporary folder.
std::string TempPath(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("tessora-e2e-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

struct ToolRun {
  int exitCode = -1;
  std::string out;
};

ToolRun Shell(const std::string& cmd);

ToolRun Tool(const std::string& args) {
  return Shell(std::string(TESSORA_BINARY_DIR) + "/tessora-levels " + args + " 2>&1");
}

ToolRun Shell(const std::string& cmd) {
  ToolRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// One block: level line cells after the caption cell, then five tile rows.
std::string Block(int n, const std::string& levelCells, const std::vector<std::string>& rows) {
  std::string b = "#" + std::to_string(n) + "\nlevel," + levelCells;
  for (int y = 0; y < 5; ++y) b += "\n," + (y < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(y)] : ",,,,");
  return b;
}

std::string WriteTable(const std::string& name, const std::vector<std::string>& blocks) {
  const auto path = TempPath(name + ".csv");
  std::string text = "title";
  for (const auto& b : blocks) text += "\n" + b;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Ranks with ties sharing their mean rank, and Spearman's rank correlation of two series.
std::vector<double> Ranks(const std::vector<double>& v) {
  std::vector<size_t> order(v.size());
  for (size_t i = 0; i < v.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
  std::vector<double> r(v.size());
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
    for (size_t k = i; k <= j; ++k) r[order[k]] = (static_cast<double>(i) + static_cast<double>(j)) / 2;
    i = j + 1;
  }
  return r;
}

double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  const std::vector<double> ra = Ranks(a), rb = Ranks(b);
  const double n = static_cast<double>(a.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += ra[i] / n, mb += rb[i] / n;
  double cov = 0, va = 0, vb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    cov += (ra[i] - ma) * (rb[i] - mb);
    va += (ra[i] - ma) * (ra[i] - ma);
    vb += (rb[i] - mb) * (rb[i] - mb);
  }
  return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

TEST(LevelsTool, ShippedTablePassesWithTheCurve) {
  const ToolRun r =
      Tool("check " + std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv --json");
  ASSERT_EQ(r.exitCode, 0) << r.out.substr(0, 2000);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["problems"], 0);
  const auto& levels = j["levels"];
  ASSERT_GE(levels.size(), 200u);
  int chainsOfThree = 0, roomy = 0;
  for (const auto& l : levels) {
    const std::string where = "record " + std::to_string(l["index"].get<int>());
    EXPECT_TRUE(l["solvable"].get<bool>()) << where;
    EXPECT_LT(l["maxNumber"].get<int>(), 8) << where;
    EXPECT_EQ(l["goalNumber"], l["finalNumber"]) << where;
    EXPECT_TRUE(l["notes"].empty()) << where << ": " << l["notes"].dump();
    // Every clearing line ends on the goal and no free tile is left out after the tutorials.
    EXPECT_EQ(l["finalNumbers"].dump(), "[" + l["goalNumber"].dump() + "]") << where;
    if (l["index"].get<int>() > 10) EXPECT_TRUE(l["deadTiles"].empty()) << where;
    // Used and dead tiles part the free tiles between them (a tile a merge empties is not one).
    EXPECT_EQ(l["usedTiles"].size() + l["deadTiles"].size(), l["freeTiles"].get<size_t>()) << where;
    roomy += l["freeTiles"].get<int>() >= 8;
    chainsOfThree += l["longestChain"].get<int>() >= 3;
  }
  // The tutorial levels are tiny; the table grows to roomy boards and to chains of three.
  for (int i = 0; i < 2; ++i) {
    EXPECT_LE(levels[static_cast<size_t>(i)]["hand"].size(), 2u);
    EXPECT_LE(levels[static_cast<size_t>(i)]["longestChain"].get<int>(), 2);
  }
  EXPECT_GE(roomy, 20);
  EXPECT_GE(chainsOfThree, 10);
  // Made for people: from level 20 on, at least half the levels start with cards on the
  // board and 70 % have cards or holes that matter, merging as much as one can clears at
  // most 30 %; from level 50 on a quarter ask for 6 or 7.
  int withCards = 0, needed = 0, greedy = 0, highGoals = 0;
  for (size_t i = 19; i < levels.size(); ++i) {
    withCards += levels[i]["boardCards"].get<int>() > 0;
    needed += levels[i]["boardNeeded"].get<int>() > 0;
    greedy += levels[i]["lookAhead"].get<int>() == 0;
    highGoals += i >= 49 && levels[i]["goalNumber"].get<int>() >= 6;
  }
  const size_t from20 = levels.size() - 19, from50 = levels.size() - 49;
  EXPECT_GE(2 * withCards, static_cast<int>(from20));
  EXPECT_GE(10 * needed, 7 * static_cast<int>(from20));
  EXPECT_LE(10 * greedy, 3 * static_cast<int>(from20));
  EXPECT_GE(4 * highGoals, static_cast<int>(from50));
  // The human measure climbs: the last fifty levels ask for more than the fifty after the
  // tutorials, by a point a level at least.
  double early = 0, late = 0;
  for (size_t i = 2; i < 52; ++i) early += levels[i]["humanMeasure"].get<double>();
  for (size_t i = levels.size() - 50; i < levels.size(); ++i) late += levels[i]["humanMeasure"].get<double>();
  EXPECT_GT(late, early + 50);

  // For a player who plans: within each hand length the measure rises with the level; a
  // stage (levels 4-20, then twenty at a time) starts no lower than the median of the one
  // before; no level drops more than 1.5 below the one before it, and no four in a row
  // measure the same; stage 1 tells no trick (the merges of each placement along the
  // easiest line) more than three times; from level 100 on, at least half the levels need
  // two double merges or hide a wrong turn for three moves.
  std::map<size_t, std::pair<std::vector<double>, std::vector<double>>> byHand;
  std::vector<double> hm;
  for (const auto& l : levels) {
    hm.push_back(l["humanMeasure"].get<double>());
    auto& [at, m] = byHand[l["hand"].size()];
    at.push_back(l["index"].get<double>());
    m.push_back(hm.back());
  }
  for (const auto& [hand, series] : byHand)
    if (series.first.size() >= 5) EXPECT_GE(RankCorrelation(series.first, series.second), 0.5) << hand << " cards";
  std::vector<std::pair<size_t, size_t>> stages = {{3, 20}};
  for (size_t from = 20; from + 20 <= levels.size(); from += 20) stages.push_back({from, from + 20});
  for (size_t s = 1; s < stages.size(); ++s) {
    std::vector<double> before(hm.begin() + static_cast<std::ptrdiff_t>(stages[s - 1].first),
                               hm.begin() + static_cast<std::ptrdiff_t>(stages[s - 1].second));
    EXPECT_GE(hm[stages[s].first], Median(before)) << "stage " << s + 1;
  }
  for (size_t i = 1; i < hm.size(); ++i) {
    EXPECT_LE(hm[i - 1] - hm[i], 1.5) << "level " << i + 1;
    if (i >= 3) EXPECT_FALSE(hm[i] == hm[i - 1] && hm[i] == hm[i - 2] && hm[i] == hm[i - 3]) << "level " << i + 1;
  }
  std::map<std::string, int> tricks;
  for (size_t i = stages[0].first; i < stages[0].second; ++i) {
    std::string rhythm;
    for (const auto& mv : levels[i]["planLine"]) rhythm += std::to_string(mv["merges"].get<int>());
    EXPECT_LE(++tricks[rhythm], 3) << "level " << i + 1 << " tells trick " << rhythm;
  }
  int planned = 0;
  for (size_t i = 99; i < levels.size(); ++i)
    planned += levels[i]["doubleMerges"].get<int>() >= 2 || levels[i]["commitDepth"].get<int>() >= 3;
  EXPECT_GE(2 * planned, static_cast<int>(levels.size() - 99));
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LevelsTool, TheTableScriptMakesTheShippedTable) {
  // The whole table takes the script a minute: its first stage, made here, must be the
  // shipped table's first levels, and a table that differs is named at its first level off.
  // One request at a time, so the test loads the machine like any other.
  const std::string source = TESSORA_SOURCE_DIR, shipped = source + "/resources/LevelDesign.csv";
  const std::string script = "python3 " + source + "/scripts/make-level-table --tool " +
                             std::string(TESSORA_BINARY_DIR) + "/tessora-levels --stages 1 --jobs 1 ";
  const ToolRun same = Shell(script + "--verify --keep " + shipped + " 2>&1");
  EXPECT_EQ(same.exitCode, 0) << same.out;
  EXPECT_NE(same.out.find("its first 20 levels are the ones made"), std::string::npos) << same.out;

  std::string text = ReadText(shipped);
  const size_t level15 = text.find("\nlevel,15,");
  ASSERT_NE(level15, std::string::npos);
  text.insert(text.find('\n', level15 + 1), ",1");  // one more card in level 15's hand
  const std::string changed = TempPath("levels-tool-changed.csv");
  std::ofstream(changed, std::ios::binary) << text;
  const ToolRun off = Shell(script + "--verify --keep " + changed + " 2>&1");
  EXPECT_EQ(off.exitCode, 1) << off.out;
  EXPECT_NE(off.out.find("level 15 is not the one made"), std::string::npos) << off.out;

  // --out writes a new file and leaves the table it keeps levels 1-3 from alone.
  const std::string made = TempPath("levels-tool-made.csv");
  std::filesystem::remove(made);
  const ToolRun out = Shell(script + "--keep " + changed + " --out " + made + " 2>&1");
  ASSERT_EQ(out.exitCode, 0) << out.out;
  EXPECT_EQ(ReadText(changed), text);
  const std::string first20 = ReadText(shipped).substr(0, ReadText(shipped).find("\n#21,"));
  EXPECT_EQ(ReadText(made), first20);
}

TEST(LevelsTool, ReportsEveryKindOfProblem) {
  const std::string path = WriteTable(
      "levels-tool-problems",
      {
          Block(1, "1,1,2,2,1", {"1,0,,,"}),                   // fine: drop the 1 beside the 1
          Block(2, "2,1,2,2,1", {"0,1,,,"}),                   // tutorial tile (1, 0) taken
          Block(3, "3,1,2,2,", {"1,0,,,"}),                    // empty deck
          Block(4, "4,6,2,2,1", {"1,0,,,"}),                   // Row outside 1..5
          Block(5, "5,1,2,2,2", {"1,0,,,"}),                   // a 2 never meets a 2
          Block(6, "6,1,3,9,7", {"7,0,7,,"}),                  // clears by showing 9
      });
  const ToolRun r = Tool("check " + path + " --json");
  EXPECT_EQ(r.exitCode, 1);
  const auto j = nlohmann::json::parse(r.out);
  const auto problems = [&](int i) { return j["levels"][static_cast<size_t>(i)]["problems"].dump(); };
  EXPECT_EQ(problems(0), "[]");
  EXPECT_NE(problems(1).find("tutorial tile (1, 0) not free"), std::string::npos);
  EXPECT_NE(problems(2).find("empty deck"), std::string::npos);
  EXPECT_NE(problems(3).find("Row 6 outside 1..5"), std::string::npos);
  EXPECT_NE(problems(4).find("cannot be cleared"), std::string::npos);
  EXPECT_NE(problems(5).find("a clearing sequence shows 9"), std::string::npos);
  EXPECT_EQ(j["levels"][0]["solutions"], 1);
  EXPECT_EQ(j["levels"][5]["maxNumber"], 9);
  // Table-wide too: record 2 is record 1 again; records 3 and 5 are one card from record 1
  // (none and a 2 for its 1), and record 5 is the fourth on its board.
  EXPECT_EQ(j["problems"], 9);

  const ToolRun table = Tool("check " + path);
  EXPECT_EQ(table.exitCode, 1);
  EXPECT_NE(table.out.find("6 levels, 5 with problems, 9 problems"), std::string::npos) << table.out;
}

// The design rules and the game's own refusal of unplayable records, each a problem of a
// plain check; the boards are one row, worked out by hand.
TEST(LevelsTool, DesignRulesAndUnplayableRecordsAreProblems) {
  struct Case {
    const char* levelCells;  // after the level number: Row, Col, GoalNumber, cards
    const char* tiles;
    std::vector<std::string> problems;
  };
  const Case fine{"1,2,2,1", "1,0,,,", {}};
  // Table-wide too: a level met before (up to symmetry), one card apart from one before
  // on the same board, and a hand and goal, a card set or a board shape met three times
  // before.
  const std::string recipe = "recipe 1 -> 2 used more than three times";
  const std::string cards = "cards 1,1 -> 2 (board and hand) used more than three times";
  const std::vector<Case> cases = {
      fine,
      {fine.levelCells, fine.tiles, {"same level as 1 (up to symmetry)"}},
      // The 1 between two 1s clears on 3.
      {"1,3,9,1", "1,0,1,,", {"clearing lines end on 3, not on the goal 9"}},
      {"1,3,3,1", "1,0,1,,", {"same level as 3 (up to symmetry)"}},
      // Only the tile beside the 1 is ever used: a pocket of one in four.
      {"1,5,2,1", "1,0,0,0,0", {"every clearing line stays inside 1 of 4 free tiles"}},
      // One of two is half, not less; a dead tile is allowed up to level 10. Level 3 with
      // its right-hand 1 gone.
      {"1,3,2,1", "1,0,0,,", {"one card apart from level 3 on the same board", recipe, cards}},
      // Cards of 0 and below are cards the game plays; a 0 beside the 1 never merges.
      {"1,2,2,1,0", "1,0,,,",
       {"cannot be cleared (closest line leaves 2 cards)", "one card apart from level 1 on the same board"}},
      {"1,2,2,-3", "1,0,,,",
       {"the solver takes card numbers 0 to 200", "one card apart from level 1 on the same board",
        "board shape of level 1 used more than three times"}},
      {"6,2,2,1", "1,0,,,", {"Row 6 outside 1..5", recipe, cards}},
      {fine.levelCells, fine.tiles,
       {"same level as 1 (up to symmetry)", recipe, cards, "board shape of level 1 used more than three times"}},
      {"1,3,2,1", "1,0,0,,",
       {"no clearing line can use tile (2, 0)", "same level as 6 (up to symmetry)", recipe, cards,
        "board shape of level 3 used more than three times"}},
      {"1,5,2,1", "1,0,0,0,0",
       {"every clearing line stays inside 1 of 4 free tiles", "no clearing line can use tile (2, 0)",
        "no clearing line can use tile (3, 0)", "no clearing line can use tile (4, 0)",
        "same level as 5 (up to symmetry)", recipe, cards}},
  };
  std::vector<std::string> blocks;
  for (size_t i = 0; i < cases.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    blocks.push_back(Block(n, std::to_string(n) + "," + cases[i].levelCells, {cases[i].tiles}));
  }
  const std::string path = WriteTable("levels-tool-design-rules", blocks);
  const ToolRun r = Tool("check " + path + " --json");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["levels"].size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(j["levels"][i]["problems"].get<std::vector<std::string>>(), cases[i].problems) << "record " << i + 1;

  // One clean record passes alone; the old switch is still accepted and changes nothing.
  EXPECT_EQ(Tool("check " + path + " --level 1").exitCode, 0);
  const ToolRun old = Tool("check " + path + " --json --design-rules");
  EXPECT_EQ(old.exitCode, 1);
  EXPECT_EQ(old.out, r.out);
  // solve refuses a record the game refuses, with the game's words.
  const ToolRun solve = Tool("solve " + path + " 9");
  EXPECT_EQ(solve.exitCode, 1);
  EXPECT_NE(solve.out.find("record 9: Row 6 outside 1..5"), std::string::npos) << solve.out;
}

TEST(LevelsTool, TableThatDoesNotReadGivesItsOneError) {
  const std::string path = WriteTable("LevelDesign", {Block(1, "1,x,2,2,1", {"1,0,,,"})});
  const ToolRun r = Tool("check " + path);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("LevelDesign: line 3, cell 3: \"x\" is not an integer"), std::string::npos) << r.out;
}

TEST(LevelsTool, SolvePrintsMovesOrSaysThereAreNone) {
  const std::string path = WriteTable("levels-tool-solve", {Block(1, "1,2,2,3,1,2", {"1,0,,,", "0,0,,,"}),
                                                            Block(2, "2,1,2,2,2", {"1,0,,,"})});
  const ToolRun ok = Tool("solve " + path + " 1");
  EXPECT_EQ(ok.exitCode, 0) << ok.out;
  EXPECT_NE(ok.out.find("1. hand card 0 -> cell (1, 0)"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("2. hand card 0 -> cell (0, 0)"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("cleared with 3; 6 clearing sequences"), std::string::npos) << ok.out;
  const ToolRun none = Tool("solve " + path + " 2");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.out.find("no clearing sequence"), std::string::npos) << none.out;
  EXPECT_NE(none.out.find("closest line leaves 2 cards:\n1. hand card 0 -> cell (1, 0)"), std::string::npos) << none.out;
  EXPECT_EQ(Tool("solve " + path + " 3").exitCode, 2);
}

// --state-limit bounds every search of a level: the solve, the largest number's walk
// and the tutorial's shown move, on an open 4 x 4 with fourteen cards that needs millions.
TEST(LevelsTool, StateLimitBoundsEverySearchOfALevel) {
  const std::string path = WriteTable("levels-tool-state-limit",
                                      {Block(1, "1,4,4,7,1,2,3,4,5,6,7,1,2,3,4,5,6,7",
                                             {"0,0,0,0,", "0,0,0,0,", "0,0,0,0,", "0,0,0,0,"})});
  constexpr size_t kLimit = 100, kHand = 14;
  const ToolRun r = Tool(fmt::format("check {} --state-limit {} --json", path, kLimit));
  EXPECT_EQ(r.exitCode, 1) << r.out;
  const auto level = nlohmann::json::parse(r.out)["levels"][0];
  const size_t states = level["states"];
  EXPECT_GE(states, kLimit);
  EXPECT_LE(states, kLimit + kHand);  // the states a search stores as it unwinds
  const std::string stopped = fmt::format("search stopped after {} states", states);
  EXPECT_NE(std::find(level["problems"].begin(), level["problems"].end(), stopped), level["problems"].end()) << r.out;
  // Unsettled is not "cannot clear".
  const std::string unsettled = "the tutorial's move (last hand card onto (1, 0)) not settled before the state limit";
  EXPECT_NE(std::find(level["notes"].begin(), level["notes"].end(), unsettled), level["notes"].end()) << r.out;

  // solve takes the limit too: the line it found is whole, its count a floor.
  const ToolRun solve = Tool(fmt::format("solve {} 1 --state-limit {}", path, kLimit));
  EXPECT_EQ(solve.exitCode, 0) << solve.out;
  EXPECT_NE(solve.out.find("14. hand card 0 -> cell"), std::string::npos) << solve.out;
  EXPECT_NE(solve.out.find(" clearing sequences or more (the search stopped at the state limit)\n"), std::string::npos)
      << solve.out;
}

}  // namespace

namespace {

TEST(LevelsTool, ShowPrintsTheBoardAndHand) {
  const std::string path = WriteTable("levels-tool-show", {Block(1, "1,2,3,3,1,2", {"1,0,,,", "0,,3,,"})});
  const ToolRun r = Tool("show " + path + " 1");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("record 1 (level 1): 3 x 2, goal 3\n1 . #\n. # 3\nhand 1 2\n"), std::string::npos) << r.out;
  EXPECT_EQ(Tool("show " + path + " 2").exitCode, 2);

  // The picture is the game's own screen: a PNG of the headless default size.
  const std::string png = TempPath("levels-tool-show.png");
  std::filesystem::remove(png);
  const ToolRun drawn = Tool("show " + path + " 1 --png " + png);
  EXPECT_EQ(drawn.exitCode, 0) << drawn.out;
  std::ifstream in(png, std::ios::binary);
  std::string head(24, '\0');
  in.read(head.data(), 24);
  ASSERT_TRUE(in) << "no picture written";
  EXPECT_EQ(head.substr(1, 3), "PNG");
  const auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(head[at])) << 24) | (uint32_t(uint8_t(head[at + 1])) << 16) |
           (uint32_t(uint8_t(head[at + 2])) << 8) | uint32_t(uint8_t(head[at + 3]));
  };
  EXPECT_EQ(be32(16), 720u);
  EXPECT_EQ(be32(20), 1280u);
}

// Drawing a level starts none of the game's outside services, even where the
// environment names an event collector: no SDK, no version query, no events sent.
TEST(LevelsTool, ShowStartsNoOutsideService) {
  const std::string path = WriteTable("levels-tool-show-quiet", {Block(1, "1,2,3,3,1,2", {"1,0,,,", "0,,3,,"})});
  const std::string png = TempPath("levels-tool-show-quiet.png");
  std::filesystem::remove(png);
  // Nothing listens on the discard port: a collector there would log its failed delivery.
  const ToolRun r = Shell("TESSORA_EVENTS_URL=http://127.0.0.1:9/events " + std::string(TESSORA_BINARY_DIR) +
                          "/tessora-levels show " + path + " 1 --png " + png + " 2>&1");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists(png));
  for (const char* service : {"Analytics", "SDK", "version check", "event collector", "서버 버젼"})
    EXPECT_EQ(r.out.find(service), std::string::npos) << service << " in:\n" << r.out;
}

// The picture goes to any path a shell can name, and a temporary folder that is not
// there (TMPDIR) is no reason to stop.
TEST(LevelsTool, ShowWritesThePictureToAnyPath) {
  const std::string path = WriteTable("levels-tool-show-paths", {Block(1, "1,2,3,3,1,2", {"1,0,,,", "0,,3,,"})});
  const std::filesystem::path dir = TempPath("levels-tool-show-paths");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  struct Case {
    std::string file, env;
  };
  for (const Case& c : {Case{"with space.png", ""}, Case{"with#hash.png", ""},
                        Case{"no-tmp.png", "TMPDIR=" + (dir / "not-there").string() + " "}}) {
    const std::string png = (dir / c.file).string();
    const ToolRun r = Shell(c.env + std::string(TESSORA_BINARY_DIR) + "/tessora-levels show " + path + " 1 --png '" + png +
                            "' 2>&1");
    EXPECT_EQ(r.exitCode, 0) << c.file << ": " << r.out;
    EXPECT_TRUE(std::filesystem::exists(png)) << c.file;
  }
  // Nothing is left behind beside the pictures.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) entries += !e.path().empty();
  EXPECT_EQ(entries, 3u);
}

// A path or a word from the command line reaches the error line escaped: no terminal
// control gets through.
TEST(LevelsTool, OutsideTextInAnErrorLineIsEscaped) {
  const std::string path = WriteTable("levels-tool-escaped", {Block(1, "1,1,2,2,1", {"1,0,,,"})});
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"check 'no\x1b[31m.csv'", "no\\x1B[31m.csv: cannot be opened"},
      {"check " + path + " '--bogus\x1b[31m'", "--bogus\\x1B[31m: not an option of check"},
      {"check " + path + " --level '1\x1b[2J'", "--level 1\\x1B[2J: not a record"},
      {"check " + path + " --state-limit 'x\x1b[2J'", "x\\x1B[2J"},
      {"generate --size '5\x1b[31mx5' --hand 6 --count 1 --seed 1", "--size 5\\x1B[31mx5: not columns x rows"},
      {"daily '2026\x1b[2J'", "daily 2026\\x1B[2J: not a date"},
  };
  for (const Case& c : cases) {
    const ToolRun r = Tool(c.args);
    EXPECT_NE(r.exitCode, 0) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  }
}

TEST(LevelsTool, ChecksOneRecordOrARangeAndMeasuresIt) {
  const std::string path = WriteTable(
      "levels-tool-range",
      {
          Block(1, "1,1,2,2,1", {"1,0,,,"}),
          Block(2, "2,1,3,2,1", {"1,0,0,,"}),   // the 1 beside the 1 clears; on the far end it cannot
          Block(3, "3,1,3,2,1", {"2,0,0,,"}),   // a 1 never meets the 2: two cards stay
          Block(4, "4,1,3,9,1", {"1,0,1,,"}),   // clears on 3, shown as 9
      });
  const ToolRun one = Tool("check " + path + " --level 2 --json");
  EXPECT_EQ(one.exitCode, 0) << one.out;
  const auto j = nlohmann::json::parse(one.out);
  ASSERT_EQ(j["levels"].size(), 1u);
  const auto& l = j["levels"][0];
  EXPECT_EQ(l["index"], 2);
  EXPECT_EQ(l["finalNumbers"].dump(), "[2]");
  EXPECT_EQ(l["usedTiles"].dump(), "[[1,0]]");
  EXPECT_EQ(l["deadTiles"].dump(), "[[2,0]]");
  EXPECT_EQ(l["firstMoves"], 2);
  EXPECT_EQ(l["firstMovesClearable"], 1);
  EXPECT_DOUBLE_EQ(l["randomClearChance"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(l["difficulty"].get<double>(), 2.0);  // one bit of luck, half the first moves lose

  const ToolRun range = Tool("check " + path + " --level 3..4 --json");
  EXPECT_EQ(range.exitCode, 1);
  const auto k = nlohmann::json::parse(range.out);
  ASSERT_EQ(k["levels"].size(), 2u);
  EXPECT_NE(k["levels"][0]["problems"].dump().find("cannot be cleared (closest line leaves 2 cards)"),
            std::string::npos)
      << range.out;
  EXPECT_EQ(k["levels"][0]["closest"]["cardsLeft"], 2);
  EXPECT_EQ(k["levels"][0]["closest"]["line"].size(), 1u);
  EXPECT_NE(k["levels"][1]["problems"].dump().find("clearing lines end on 3, not on the goal 9"), std::string::npos)
      << range.out;
  // A goal the clearing lines miss fails the level on its own.
  const ToolRun missed = Tool("check " + path + " --level 4 --json");
  EXPECT_EQ(missed.exitCode, 1);
  EXPECT_NE(nlohmann::json::parse(missed.out)["levels"][0]["problems"].dump().find("not on the goal 9"),
            std::string::npos);

  for (const char* bad : {"0", "5", "3..2", "x", "2..x"}) {
    const ToolRun r = Tool("check " + path + " --level " + bad);
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_NE(r.out.find("not a record or range of records of the table (1 to 4)"), std::string::npos) << r.out;
  }
}

}  // namespace

namespace {

std::string WriteText(const std::string& name, const std::string& text) {
  const auto path = TempPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(LevelsTool, GenerateWritesATableThatPassesAndRepeatsPerSeed) {
  const std::string command = "generate --size 4x3 --hand 4 --count 6 --seed 11";
  const ToolRun a = Tool(command), b = Tool(command), other = Tool("generate --size 4x3 --hand 4 --count 6 --seed 12");
  ASSERT_EQ(a.exitCode, 0) << a.out;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, other.out);
  const std::string path = WriteText("levels-tool-generated.csv", a.out);
  const ToolRun check = Tool("check " + path + " --json");
  EXPECT_EQ(check.exitCode, 0) << check.out.substr(0, 2000);
  const auto j = nlohmann::json::parse(check.out);
  ASSERT_EQ(j["levels"].size(), 6u);
  for (const auto& l : j["levels"]) {
    // A built level keeps only the rows and columns its tiles need.
    EXPECT_LE(l["cols"], 4);
    EXPECT_LE(l["rows"], 3);
    EXPECT_EQ(l["hand"].size(), 4u);
    EXPECT_EQ(l["finalNumbers"].dump(), "[" + l["goalNumber"].dump() + "]");
    EXPECT_TRUE(l["deadTiles"].empty());
    EXPECT_LT(l["maxNumber"].get<int>(), 8);
  }
  // A band nothing reaches, and bad requests, fail with one line.
  const ToolRun none = Tool("generate --size 2x1 --hand 1 --count 3 --seed 1 --difficulty 50..60 --max-tries 300");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.out.find("found 0 of 3 levels in 300 tries"), std::string::npos) << none.out;
  // Each bad request fails with one line that names what is wrong.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"--size 6x2 --hand 3 --seed 1", "--size 6x2"},
      {"--size 3 --hand 3 --seed 1", "--size 3"},
      {"--size 3x3 --hand 0 --seed 1", "--hand 0"},
      {"--size 3x3 --hand 3 --seed 1 --difficulty 5", "--difficulty 5"},
      {"--size 3x3 --hand 3 --seed 1 --difficulty -2..4", "--difficulty -2..4"},
      {"--size 3x3 --hand 3 --seed -1", "--seed -1"},
      {"--size 3x3 --hand 3 --seed 1 --max-tries -5", "--max-tries -5"},
      {"--size 3x3 --hand 3 --seed 1 --colour blue", "--colour"},
      {"--size 3x3 --hand 3 --seed 1 --method guess", "--method guess"},
      {"--size 3x3 --hand 3 --seed 1 --goal 3..9", "--goal 3..9"},
      {"--size 3x3 --hand 3 --seed 1 --goal 2.5..4", "--goal 2.5..4"},
      {"--size 3x3 --hand 3 --seed 1 --board-cards 2", "--board-cards 2"},
      {"--size 3x3 --hand 3 --seed 1 --board-cards 3..1", "--board-cards 3..1"},
      {"--size 3x3 --hand 3 --seed 1 --look-ahead -1..2", "--look-ahead -1..2"},
      {"--size 3x3 --hand 3 --seed 1 --spare-tiles -1", "--spare-tiles -1"},
  };
  for (const auto& [args, named] : bad) {
    const ToolRun r = Tool("generate " + args + " --count 2");
    EXPECT_EQ(r.exitCode, 2) << args << ": " << r.out;
    EXPECT_EQ(r.out.rfind(named + ":", 0), 0u) << args << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
  }
}

TEST(LevelsTool, GenerateBuildsAndDrawsLevelsInTheGoalBand) {
  // Built levels (the default) and drawn ones alike pass the check as a table, and every
  // goal lies in the band asked for.
  for (const std::string method : {"build", "draw"}) {
    const ToolRun a = Tool("generate --size 4x4 --hand 5 --count 4 --seed 5 --goal 5..6 --method " + method);
    ASSERT_EQ(a.exitCode, 0) << method << ": " << a.out;
    const ToolRun check = Tool("check " + WriteText("levels-tool-" + method + ".csv", a.out) + " --json");
    EXPECT_EQ(check.exitCode, 0) << method << ": " << check.out.substr(0, 2000);
    const auto j = nlohmann::json::parse(check.out);
    ASSERT_EQ(j["levels"].size(), 4u) << method;
    for (const auto& l : j["levels"]) {
      EXPECT_GE(l["goalNumber"].get<int>(), 5) << method;
      EXPECT_LE(l["goalNumber"].get<int>(), 6) << method;
      EXPECT_EQ(l["hand"].size(), 5u) << method;
    }
  }
  // A built board starts with the cards asked for, and some card or hole of it matters;
  // a request that wants a player to plan gets levels that merging greedily cannot clear.
  const ToolRun built =
      Tool("generate --size 5x5 --hand 6 --count 12 --seed 8 --board-cards 2..3 --look-ahead 2..9 --spare-tiles 4");
  ASSERT_EQ(built.exitCode, 0) << built.out;
  const auto j = nlohmann::json::parse(Tool("check " + WriteText("levels-tool-built.csv", built.out) + " --json").out);
  ASSERT_EQ(j["levels"].size(), 12u);
  for (const auto& l : j["levels"]) {
    const std::string where = "record " + l["index"].dump();
    EXPECT_GE(l["boardCards"].get<int>(), 2) << where;
    EXPECT_LE(l["boardCards"].get<int>(), 3) << where;
    EXPECT_GE(l["boardNeeded"].get<int>(), 1) << where;
    EXPECT_GE(l["lookAhead"].get<int>(), 2) << where;
  }
  // No board starts with two equal cards side by side: they would look like a merge the
  // game forgot.
  for (const LevelData& l : CSVtoData::ParseLevelsInfo(built.out, "built")) {
    const auto at = [&l](int x, int y) {
      return x < l.Col && y < l.Row ? l.TileTable[static_cast<size_t>(x)][static_cast<size_t>(y)] : TileType::BLANK;
    };
    for (int y = 0; y < l.Row; ++y)
      for (int x = 0; x < l.Col; ++x) {
        const TileType t = at(x, y);
        if (t == TileType::NONE || t == TileType::BLANK) continue;
        EXPECT_NE(at(x + 1, y), t) << "level " << l.Level << " (" << x << ", " << y << ")";
        EXPECT_NE(at(x, y + 1), t) << "level " << l.Level << " (" << x << ", " << y << ")";
      }
  }
}

// The board of a record under each of the square's eight symmetries, the smallest
// image kept, with its hand as a sorted list: equal for levels that play the same.
std::string SameUpToSymmetry(const LevelData& l) {
  std::string best;
  for (int map = 0; map < 8; ++map) {
    const bool swap = map >= 4;
    const int c = swap ? l.Row : l.Col, r = swap ? l.Col : l.Row;
    std::string image = std::to_string(c) + "x" + std::to_string(r);
    for (int y = 0; y < r; ++y)
      for (int x = 0; x < c; ++x) {
        int sx = swap ? y : x, sy = swap ? x : y;
        if (map & 1) sx = l.Col - 1 - sx;
        if (map & 2) sy = l.Row - 1 - sy;
        image += "," + std::to_string(static_cast<int>(l.TileTable[static_cast<size_t>(sx)][static_cast<size_t>(sy)]));
      }
    if (best.empty() || image < best) best = image;
  }
  std::vector<int32_t> hand = l.CardNum;
  std::sort(hand.begin(), hand.end());
  for (int32_t h : hand) best += " " + std::to_string(h);
  return best;
}

TEST(LevelsTool, GenerateKeepsWhatItFoundAndNeverRepeatsALevelUpToSymmetry) {
  // A small board has few levels, many of them turns or mirrors of each other: the
  // request falls short, and what was found is still written.
  const std::string path = TempPath("levels-tool-short.csv");
  const std::string args = "generate --size 2x2 --hand 2 --count 1000 --seed 3 --max-tries 3000";
  const int status =
      std::system((std::string(TESSORA_BINARY_DIR) + "/tessora-levels " + args + " >" + path + " 2>/dev/null").c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<LevelData> levels = CSVtoData::ParseLevelsInfo(text.str(), "levels-tool-short");
  ASSERT_GT(levels.size(), 1u);
  ASSERT_LT(levels.size(), 1000u);
  std::set<std::string> seen;
  for (const LevelData& l : levels) EXPECT_TRUE(seen.insert(SameUpToSymmetry(l)).second) << "level " << l.Level;
  const ToolRun message = Tool(args);
  EXPECT_NE(message.out.find(fmt::format(
                "found {} of 1000 levels in 3000 tries; try another size, hand or difficulty\n", levels.size())),
            std::string::npos)
      << message.out.substr(0, 300);
}

TEST(LevelsTool, GenerateSaysEarlyWhenNothingIsInReach) {
  // A 1 x 1 board with two cards never clears: the run stops after a twentieth of its tries.
  const ToolRun r = Tool("generate --size 1x1 --hand 2 --count 1 --seed 1 --max-tries 20000");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("look out of reach"), std::string::npos) << r.out;
}

}  // namespace

namespace {


TEST(LevelsTool, HumanMeasureRanksLevelsThatPlayedWellAboveTrivialOnes) {
  // Levels players found worth thinking about (the first twelve: the board's cards and
  // holes matter, or a chain must be planned) and levels they cleared by stacking
  // 1 + 1 -> 2 -> 3 (the last eight), as once shipped.
  const ToolRun r = Tool("check " + std::string(TESSORA_SOURCE_DIR) + "/tests/e2e/levels/played-well-and-trivially.csv --json");
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["levels"].size(), 20u);
  std::vector<double> well, trivial;
  for (size_t i = 0; i < 20; ++i) {
    const auto& l = j["levels"][i];
    ASSERT_TRUE(l["solvable"].get<bool>()) << i;
    (i < 12 ? well : trivial).push_back(l["humanMeasure"].get<double>());
  }
  // The weakest well-played level above the typical trivial one, and the typical
  // well-played level above every trivial one.
  EXPECT_GT(*std::min_element(well.begin(), well.end()), Median(trivial));
  EXPECT_GT(Median(well), *std::max_element(trivial.begin(), trivial.end()));
  // A level cleared by stacking needs no look-ahead at all.
  EXPECT_EQ(j["levels"][12]["lookAhead"], 0);  // level 4 of the old table: 1 + 1 -> 2 ...
  // Stacking sets no trap that shows late; some well-played level hides one for moves.
  int deepest = 0;
  for (size_t i = 0; i < 20; ++i) {
    const auto& l = j["levels"][i];
    const int depth = l["trapDepth"].get<int>();
    EXPECT_LT(depth, static_cast<int>(l["hand"].size())) << i;  // moves left after the first
    if (l["losingFirstMoves"] == 0) EXPECT_EQ(depth, 0) << i;
    if (i >= 12) EXPECT_EQ(depth, 0) << i;
    else deepest = std::max(deepest, depth);
  }
  EXPECT_GE(deepest, 2);
}

TEST(LevelsTool, HumanMeasureRanksLevelsAsPlayersFeltThem) {
  // Levels of an earlier table as play-testers who plan rated them, 1 (no thought) to 4.
  const std::vector<std::pair<int, double>> felt = {
      {1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 2},  {7, 2},  {8, 1},   {9, 1},   {10, 2},  {11, 2},
      {12, 2}, {13, 1}, {14, 1}, {15, 2}, {16, 2}, {17, 1}, {18, 1}, {19, 2},  {20, 2},  {21, 2},  {25, 2},
      {40, 1}, {41, 2}, {44, 2}, {51, 3}, {60, 2}, {61, 3}, {72, 3}, {80, 3},  {112, 4}, {134, 3}, {180, 4}};
  const ToolRun r = Tool("check " + std::string(TESSORA_SOURCE_DIR) + "/tests/e2e/levels/felt-by-players.csv --json");
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["levels"].size(), felt.size());
  std::vector<double> measure, rating;
  for (size_t i = 0; i < felt.size(); ++i) {
    const auto& l = j["levels"][i];
    ASSERT_EQ(l["level"], felt[i].first);
    measure.push_back(l["humanMeasure"].get<double>());
    rating.push_back(felt[i].second);
  }
  // Look-ahead, traps and board parts alone ranked these at 0.56; what a planner feels
  // lifts it.
  EXPECT_GE(RankCorrelation(measure, rating), 0.68);
  // The open board players found easy measures below the one they found hard.
  const auto at = [&](int level) {
    for (size_t i = 0; i < felt.size(); ++i)
      if (felt[i].first == level) return measure[i];
    return -1.0;
  };
  EXPECT_LT(at(60), at(112));
}

// The daily puzzles keep the table's rules, each day checked as a level, and within any
// eight weeks (56 records, the cycle's end running on into its start) none repeats,
// shifted or one card apart, and no card set or board shape comes more than three times.
TEST(LevelsTool, TheShippedDailiesKeepTheTablesRules) {
  const std::string days = ReadText(std::string(TESSORA_SOURCE_DIR) + "/resources/Daily.csv");
  const std::vector<LevelData> records = CSVtoData::ParseLevelsInfo(days, "Daily");
  ASSERT_GE(records.size(), 365u);
  // The cycle comes round: its first 55 days again after its last.
  std::vector<std::string> lines;
  for (size_t at = 0, next; at <= days.size(); at = next + 1) {
    next = std::min(days.find('\n', at), days.size());
    lines.push_back(days.substr(at, next - at));
  }
  std::string round = days;
  for (size_t i = 1; i <= 55 * 7; ++i) round += "\n" + lines[i];
  const std::string path = TempPath("levels-tool-dailies.csv");
  std::ofstream(path, std::ios::binary) << round;
  const ToolRun r = Tool("check " + path + " --window 56 --tutorials 0 --json");
  EXPECT_EQ(r.exitCode, 0) << r.out.substr(0, 2000);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["problems"], 0);
  ASSERT_EQ(j["levels"].size(), records.size() + 55);
  for (const auto& l : j["levels"]) EXPECT_GE(l["lookAhead"].get<int>(), 1) << l["level"];
}

}  // namespace
