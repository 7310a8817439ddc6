// tessora-levels: the level designer's tool. Reads a level table with the game's own
// parser and plays every level through the game's own rules.
//
//   tessora-levels check FILE [--json]   one line per level, exit 0 only when no level has a problem
//   tessora-levels solve FILE N          one clearing sequence for record N
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "game/board/BoardState.h"
#include "game/board/Rules.h"
#include "game/level/CSVtoData.h"

namespace {

// Exit codes: 0 all good, 1 a level has a problem or has no solution, 2 the table or
// the command line is unusable.
constexpr int kOk = 0, kProblems = 1, kUnusable = 2;

std::vector<LevelData> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LevelTableError(path + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  // Errors name the table as the game does: by its resource name.
  return CSVtoData::ParseLevelsInfo(text.str(), std::filesystem::path(path).stem().string());
}

std::string HandText(const std::vector<int32_t>& hand) {
  std::string s;
  for (int32_t h : hand) s += (s.empty() ? "" : " ") + std::to_string(h);
  return s.empty() ? "-" : s;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& p : items) s += (s.empty() ? "" : "; ") + p;
  return s;
}

int Check(const std::string& path, bool json, size_t stateLimit) {
  std::vector<LevelData> levels;
  try {
    levels = Load(path);
  } catch (const std::exception& e) {
    if (json)
      std::cout << nlohmann::ordered_json{{"error", e.what()}, {"levels", nlohmann::json::array()}, {"problems", 1}}
                       .dump()
                << "\n";
    else
      std::cout << "table does not read: " << e.what() << "\n";
    return kProblems;
  }

  std::vector<LevelCheck> checks;
  checks.reserve(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) checks.push_back(LevelCheck::Run(static_cast<int>(i) + 1, levels[i], stateLimit));

  size_t problems = 0, failing = 0;
  for (const auto& c : checks) {
    problems += c.problems.size();
    failing += !c.problems.empty();
  }
  if (levels.empty()) ++problems;  // a table of no levels gives the game nothing to play

  if (json) {
    nlohmann::ordered_json out;
    out["levels"] = nlohmann::ordered_json::array();
    for (const auto& c : checks) {
      nlohmann::ordered_json l;
      l["index"] = c.index;
      l["level"] = c.data.Level;
      l["rows"] = c.data.Row;
      l["cols"] = c.data.Col;
      l["hand"] = c.data.CardNum;
      l["solvable"] = c.solvable;
      l["solutions"] = c.solve.solutions;
      l["maxNumber"] = c.solve.maxNumber;
      l["problems"] = c.problems;
      l["goalNumber"] = c.data.GoalNumber;
      l["finalNumber"] = c.solve.finalNumber;
      l["longestChain"] = c.solve.longestChain;
      l["states"] = c.solve.states;
      l["notes"] = c.notes;
      out["levels"].push_back(std::move(l));
    }
    if (levels.empty()) out["error"] = "no levels";
    out["problems"] = problems;
    std::cout << out.dump() << "\n";
  } else {
    std::cout << fmt::format("{:>5} {:>5} {:>5} {:<22} {:>8} {:>9} {:>4} {:>6}  {}\n", "#", "level", "size", "hand",
                             "solvable", "solutions", "max", "chain", "problems");
    for (const auto& c : checks) {
      std::string sol = std::to_string(c.solve.solutions) + (c.solve.capped ? "+" : "");
      std::string remarks = Joined(c.problems);
      if (!c.notes.empty()) remarks += (remarks.empty() ? "" : "; ") + ("note: " + Joined(c.notes));
      std::cout << fmt::format("{:>5} {:>5} {:>5} {:<22} {:>8} {:>9} {:>4} {:>6}  {}\n", c.index, c.data.Level,
                               fmt::format("{}x{}", c.data.Col, c.data.Row), HandText(c.data.CardNum),
                               c.solvable ? "yes" : "no", sol, c.solve.maxNumber, c.solve.longestChain,
                               remarks.empty() ? "-" : remarks);
    }
    if (levels.empty())
      std::cout << "no levels\n";
    else
      std::cout << fmt::format("{} levels, {} with problems, {} problems\n", levels.size(), failing, problems);
  }
  return problems == 0 ? kOk : kProblems;
}

int Solve(const std::string& path, int record) {
  std::vector<LevelData> levels;
  try {
    levels = Load(path);
  } catch (const std::exception& e) {
    std::cout << "table does not read: " << e.what() << "\n";
    return kUnusable;
  }
  if (record < 1 || record > static_cast<int>(levels.size())) {
    std::cout << fmt::format("record {} is not in the table (1 to {})\n", record, levels.size());
    return kUnusable;
  }
  const LevelData& level = levels[static_cast<size_t>(record) - 1];
  if (level.Row < 1 || level.Row > 5 || level.Col < 1 || level.Col > 5) {
    std::cout << fmt::format("record {}: a {} x {} board cannot be played\n", record, level.Col, level.Row);
    return kProblems;
  }
  BoardState board = BoardState::FromLevel(level);
  Solver::Result r;
  try {
    r = Solver::Solve(board);
  } catch (const std::exception& e) {
    std::cout << fmt::format("record {}: {}\n", record, e.what());
    return kProblems;
  }
  std::cout << fmt::format("record {} (level {}): {} x {}, hand {}\n", record, level.Level, level.Col, level.Row,
                           HandText(level.CardNum));
  if (level.CardNum.empty() || !r.solvable) {
    std::cout << (r.complete ? "no clearing sequence\n" : "no clearing sequence found before the search limit\n");
    return kProblems;
  }
  // Hand cards count from 0, in deal order, among the cards still in the hand.
  for (size_t i = 0; i < r.firstSolution.size(); ++i) {
    const Solver::Move& m = r.firstSolution[i];
    const Rules::Placement p = Rules::PlayHandCard(board, m.handIndex, m.cell);
    std::string merges;
    for (const auto& step : p.steps) {
      merges += fmt::format(" -> {}", step.after);
    }
    std::cout << fmt::format("{}. hand card {} -> cell ({}, {})    # {}{}\n", i + 1, m.handIndex, m.cell.x, m.cell.y,
                             m.number, merges);
  }
  std::cout << fmt::format("cleared with {}; {} clearing sequences{}\n", r.finalNumber, r.solutions,
                           r.capped ? " or more" : "");
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tessora-levels: checks and solves level design tables"};
  app.require_subcommand(1);

  std::string checkFile;
  bool json = false;
  auto* check = app.add_subcommand("check", "check every level of a table; exit 0 only when no level has a problem");
  check->add_option("FILE", checkFile, "level table (CSV)")->required();
  check->add_flag("--json", json, "print one JSON object instead of the table");
  size_t stateLimit = Solver::Options{}.stateLimit;
  check->add_option("--state-limit", stateLimit, "give up a level after this many search states (a problem)");

  std::string solveFile;
  int record = 0;
  auto* solve = app.add_subcommand("solve", "print one clearing sequence for record N (counted from 1)");
  solve->add_option("FILE", solveFile, "level table (CSV)")->required();
  solve->add_option("N", record, "record number, 1 for the first block")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? kOk : kUnusable;
  }
  if (*check) return Check(checkFile, json, stateLimit);
  return Solve(solveFile, record);
}
