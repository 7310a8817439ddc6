// The level tool on the shipped table and on small tables written here.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

struct ToolRun {
  int exitCode = -1;
  std::string out;
};

ToolRun Tool(const std::string& args) {
  const std::string cmd = std::string(TESSORA_BINARY_DIR) + "/tessora-levels " + args + " 2>&1";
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
  const auto path = std::filesystem::temp_directory_path() / (name + ".csv");
  std::string text = "title";
  for (const auto& b : blocks) text += "\n" + b;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

TEST(LevelsTool, ShippedTablePassesWithTheCurve) {
  const ToolRun r = Tool("check " + std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv --json");
  ASSERT_EQ(r.exitCode, 0) << r.out.substr(0, 2000);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["problems"], 0);
  const auto& levels = j["levels"];
  ASSERT_GE(levels.size(), 100u);
  int fiveByFive = 0, chainsOfThree = 0;
  for (const auto& l : levels) {
    const std::string where = "record " + std::to_string(l["index"].get<int>());
    EXPECT_TRUE(l["solvable"].get<bool>()) << where;
    EXPECT_LT(l["maxNumber"].get<int>(), 8) << where;
    EXPECT_EQ(l["goalNumber"], l["finalNumber"]) << where;
    EXPECT_TRUE(l["notes"].empty()) << where << ": " << l["notes"].dump();
    fiveByFive += l["rows"] == 5 && l["cols"] == 5;
    chainsOfThree += l["longestChain"].get<int>() >= 3;
  }
  // The tutorial levels are tiny; the table grows to 5 x 5 and to chains of three.
  for (int i = 0; i < 2; ++i) {
    EXPECT_LE(levels[static_cast<size_t>(i)]["hand"].size(), 2u);
    EXPECT_LE(levels[static_cast<size_t>(i)]["longestChain"].get<int>(), 2);
  }
  EXPECT_GE(fiveByFive, 30);
  EXPECT_GE(chainsOfThree, 10);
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
  EXPECT_EQ(j["problems"], 5);

  const ToolRun table = Tool("check " + path);
  EXPECT_EQ(table.exitCode, 1);
  EXPECT_NE(table.out.find("6 levels, 5 with problems, 5 problems"), std::string::npos) << table.out;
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
  EXPECT_EQ(Tool("solve " + path + " 3").exitCode, 2);
}

}  // namespace
