// tessora-levels: the level designer's tool. Reads a level table with the game's own
// parser and plays every level through the game's own rules: it links the rules library
// only, no engine. `show --png` runs the drawing host (tessora-draw-level) beside it.
//
//   tessora-levels check FILE [--json] [--level N|A..B] [--window N] [--tutorials N]
//                                        one line per level, exit 0 only when no level has a problem
//   tessora-levels solve FILE N [--state-limit S]
//                                        one clearing sequence for record N
//   tessora-levels show FILE N           the board and hand of record N as text
//   tessora-levels generate --size CxR --hand N --count K --seed S [--difficulty LO..HI]
//                           [--goal LO..HI] [--method build|draw]
//                                        K levels that pass the check, as a whole table on stdout
//   tessora-levels daily YYYY-MM-DD [--days FILE]
//                                        that date's daily puzzle, as a one-record table on stdout
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LevelJson.h"
#include "game/level/CSVtoData.h"
#include "game/level/OutsideText.h"
#include "game/level/RecordCheck.h"
#include "game/rules/BoardState.h"
#include "game/rules/DailyLevel.h"
#include "game/rules/Generate.h"
#include "game/rules/LevelCheck.h"
#include "game/rules/LevelKey.h"
#include "game/rules/Rules.h"
#include "game/rules/TableRepeats.h"

namespace {

// Exit codes: 0 all good, 1 a level has a problem or has no solution, 2 the table or
// the command line is unusable.
constexpr int kOk = 0, kProblems = 1, kUnusable = 2;

// Reads the whole file into memory and parses it in one go. A file that does not open is thrown as
// a table error, so callers deal with it in the same place as text that does not parse.
std::vector<LevelData> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LevelTableError(OutsideText::Path(path) + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  // Errors name the table as the game does: by its resource name.
  return CSVtoData::ParseLevelsInfo(text.str(), std::filesystem::path(path).stem().string());
}

// The cards in hand order, as in "1 1 2"; an empty hand gives "-" so that its column is not blank.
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

// "N" or "A..B", 1-based records; false when the text is neither.
bool ParseRange(const std::string& text, int& from, int& to) {
  // std::stoi throws on text without a number and on overflow, which the catch turns into false.
  // It also stops quietly at trailing text, so the count of characters used is compared each time:
  // "3x" reads 3 but uses 1 of 2. After false, from and to may already be changed.
  const size_t dots = text.find("..");
  try {
    size_t used = 0;
    if (dots == std::string::npos) {
      from = to = std::stoi(text, &used);
      return used == text.size();
    }
    from = std::stoi(text.substr(0, dots), &used);
    // dots is also the length of the left part: "2a..5" uses 1 character where dots is 2, and is
    // refused.
    if (used != dots) return false;
    const std::string rest = text.substr(dots + 2);
    to = std::stoi(rest, &used);
    return used == rest.size() && from <= to;
  } catch (const std::exception&) {
    return false;
  }
}

std::string Cell(BoardCoordinate c) { return fmt::format("({}, {})", c.x, c.y); }

// What the checks found, over the levels checked and the table as a whole.
struct CheckReport {
  std::vector<LevelCheck> checks;
  bool empty = false;  // a table of no levels gives the game nothing to play
  // Counts messages, not levels, and one more for an empty table; the exit code of check rests on
  // it.
  size_t problems = 0;
  size_t failing = 0;  // levels with a problem
};

// Needs 1 <= from and to <= levels.size(), which Check establishes. Runs the level check for each
// record in the range, adds the findings that depend on other records, and counts at the end.
CheckReport RunChecks(const std::vector<LevelData>& levels, int from, int to, size_t stateLimit, int window,
                      int tutorials) {
  CheckReport r;
  // Given the whole table, not just the range, so that a record checked alone with --level can
  // still be compared with records outside it.
  const TableRepeats repeats(levels, window);
  for (int i = from; i <= to && !levels.empty(); ++i) {
    r.checks.push_back(LevelCheck::Run(i, levels[static_cast<size_t>(i) - 1], stateLimit, tutorials));
    for (std::string& p : repeats.Problems(i)) r.checks.back().problems.push_back(std::move(p));
  }
  // Counted only now, when the repeats are in the lists too. A level with three problems adds 3 to
  // problems and 1 to failing.
  for (const auto& c : r.checks) {
    r.problems += c.problems.size();
    r.failing += !c.problems.empty();
  }
  r.empty = levels.empty();
  // Without this a table of no levels would have no problems and check would exit 0.
  if (r.empty) ++r.problems;
  return r;
}

// The error key is present only for an empty table, where levels is an empty array and problems is
// 1.
void PrintJson(const CheckReport& r) {
  nlohmann::ordered_json out;
  out["levels"] = nlohmann::ordered_json::array();
  for (const auto& c : r.checks) out["levels"].push_back(LevelJson(c));
  if (r.empty) out["error"] = "no levels";
  out["problems"] = r.problems;
  std::cout << out.dump() << "\n";
}

// Prints one row, then a line of measures if the level clears, then the closest line if there is
// one. The column widths of the row match the heading in PrintText, so the two formats must change
// together.
void PrintLevelText(const LevelCheck& c) {
  std::string sol = std::to_string(c.solve.solutions) + (c.solve.capped ? "+" : "");
  std::string remarks = Joined(c.problems);
  if (!c.notes.empty()) remarks += (remarks.empty() ? "" : "; ") + ("note: " + Joined(c.notes));
  std::cout << fmt::format("{:>5} {:>5} {:>5} {:<22} {:>8} {:>9} {:>4} {:>6}  {}\n", c.index, c.data.Level,
                           fmt::format("{}x{}", c.data.Col, c.data.Row), HandText(c.data.CardNum),
                           c.solvable ? "yes" : "no", sol, c.solve.maxNumber, c.solve.longestChain,
                           remarks.empty() ? "-" : remarks);
  // Used tiles are the free ones less the dead ones: 12 free and 2 dead reads "uses 10 of 12".
  if (c.solvable)
    std::cout << fmt::format("{:>5} ends on {}; uses {} of {} free tiles; first moves clearable {}/{}; random line "
                             "clears {:.3g}; difficulty {}\n",
                             "", fmt::join(c.measures.finalNumbers, " "), static_cast<size_t>(c.freeTiles) - c.deadTiles.size(),
                             c.freeTiles,
                             c.measures.firstMovesClearable, c.measures.firstMoves, c.measures.randomClearChance,
                             c.difficulty);
  if (!c.closest.line.empty()) {
    std::string line;
    for (const Solver::Move& mv : c.closest.line) line += fmt::format(" {}->{}", mv.number, Cell(mv.cell));
    std::cout << fmt::format("{:>5} closest line, {} cards left:{}\n", "", c.closest.cardsLeft, line);
  }
}

void PrintText(const CheckReport& r) {
  std::cout << fmt::format("{:>5} {:>5} {:>5} {:<22} {:>8} {:>9} {:>4} {:>6}  {}\n", "#", "level", "size", "hand",
                           "solvable", "solutions", "max", "chain", "problems");
  for (const auto& c : r.checks) PrintLevelText(c);
  if (r.empty)
    std::cout << "no levels\n";
  else
    std::cout << fmt::format("{} levels, {} with problems, {} problems\n", r.checks.size(), r.failing, r.problems);
}

// Loads the table, narrows it to the range asked for, checks it and prints one report. A level's
// notes do not affect the exit code; its problems do.
int Check(const std::string& path, bool json, size_t stateLimit, const std::string& range, int window,
          int tutorials) {
  std::vector<LevelData> levels;
  try {
    levels = Load(path);
  } catch (const std::exception& e) {
    // Even a table that does not read answers --json with one object, with the levels and problems
    // keys PrintJson also writes, so a consumer can parse the output in both cases.
    if (json)
      std::cout << nlohmann::ordered_json{{"error", e.what()}, {"levels", nlohmann::json::array()}, {"problems", 1}}
                       .dump()
                << "\n";
    else
      std::cout << "table does not read: " << e.what() << "\n";
    return kProblems;
  }
  int from = 1, to = static_cast<int>(levels.size());
  // ParseRange has to run first, as the tests after it read what it wrote. In a table of 40
  // records "38..41" is refused as a whole, not cut to 40.
  if (!range.empty() && (!ParseRange(range, from, to) || from < 1 || to > static_cast<int>(levels.size()))) {
    std::cout << fmt::format("--level {}: not a record or range of records of the table (1 to {})\n", OutsideText::Escaped(range, 80),
                             levels.size());
    return kUnusable;
  }
  const CheckReport report = RunChecks(levels, from, to, stateLimit, window, tutorials);
  if (json)
    PrintJson(report);
  else
    PrintText(report);
  return report.problems == 0 ? kOk : kProblems;
}

// Record `record` (from 1) of the table, or the exit code after its one error line.
int LoadRecord(const std::string& path, int record, LevelData& out) {
  // out keeps its old value on failure, so callers must test the code before they use it.
  std::vector<LevelData> levels;
  try {
    levels = Load(path);
  } catch (const std::exception& e) {
    std::cout << "table does not read: " << e.what() << "\n";
    return kUnusable;
  }
  // Tested before the index is formed: record 0 would otherwise wrap round to a huge one.
  if (record < 1 || record > static_cast<int>(levels.size())) {
    std::cout << fmt::format("record {} is not in the table (1 to {})\n", record, levels.size());
    return kUnusable;
  }
  const LevelData& level = levels[static_cast<size_t>(record) - 1];
  out = level;
  return kOk;
}

// Searches from the deal, then plays the solution found on the same board, so that the merges
// printed and the final test come from the rules and not from the search.
int Solve(const std::string& path, int record, size_t stateLimit) {
  LevelData level;
  if (const int rc = LoadRecord(path, record, level); rc != kOk) return rc;
  // Asked before a board is built, so a record that RecordCheck objects to ends here with a reason
  // instead of reaching the solver.
  if (const std::string unplayable = RecordCheck::Problem(level); !unplayable.empty()) {
    std::cout << fmt::format("record {}: {}\n", record, unplayable);
    return kProblems;
  }
  BoardState board = BoardState::FromLevel(level);
  Solver::Options options;
  options.stateLimit = stateLimit;
  Solver::Result r;
  try {
    r = Solver::Solve(board, options);
  } catch (const std::exception& e) {
    std::cout << fmt::format("record {}: {}\n", record, e.what());
    return kProblems;
  }
  std::cout << fmt::format("record {} (level {}): {} x {}, hand {}\n", record, level.Level, level.Col, level.Row,
                           HandText(level.CardNum));
  // An empty hand has no line to print, whatever the search answered.
  if (level.CardNum.empty() || !r.solvable) {
    std::cout << (r.complete ? "no clearing sequence\n" : "no clearing sequence found before the search limit\n");
    // Only a completed search shows that the level cannot be cleared, so the closest line is
    // looked for only then.
    if (r.complete && !level.CardNum.empty()) {
      const Solver::Closest c = Solver::ClosestLine(board, options);
      std::cout << fmt::format("closest line leaves {} cards{}:\n", c.cardsLeft, c.complete ? "" : " (search stopped)");
      for (size_t i = 0; i < c.line.size(); ++i)
        std::cout << fmt::format("{}. hand card {} -> cell ({}, {})    # {}\n", i + 1, c.line[i].handIndex,
                                 c.line[i].cell.x, c.line[i].cell.y, c.line[i].number);
    }
    return kProblems;
  }
  // Hand cards count from 0, in deal order, among the cards still in the hand.
  for (size_t i = 0; i < r.firstSolution.size(); ++i) {
    const Solver::Move& m = r.firstSolution[i];
    // Changes the board and its hand, which is why a move's index fits only if the moves before it
    // have been played.
    const Rules::Placement p = Rules::PlayHandCard(board, m.handIndex, m.cell);
    std::string merges;
    for (const auto& step : p.steps) {
      // Each merge adds the number it leaves: a 2 whose merges leave 3 and then 4 prints "# 2 -> 3
      // -> 4".
      merges += fmt::format(" -> {}", step.after);
    }
    std::cout << fmt::format("{}. hand card {} -> cell ({}, {})    # {}{}\n", i + 1, m.handIndex, m.cell.x, m.cell.y,
                             m.number, merges);
  }
  if (!Rules::IsCleared(board) || !board.Hand.empty()) {  // a walk the limit cut short
    std::cout << "no whole clearing sequence found before the search limit\n";
    return kProblems;
  }
  // A search the limit stopped has found this line, but not every other.
  std::cout << fmt::format("cleared with {}; {} clearing sequences{}{}\n", r.finalNumber, r.solutions,
                           r.capped || !r.complete ? " or more" : "",
                           r.complete ? "" : " (the search stopped at the state limit)");
  return kOk;
}

// The drawing host beside the tool, as the tool finds its other files.
std::filesystem::path DrawingHost() {
  // /proc/self/exe is Linux's link to the running program, so the host is found whatever the
  // working directory. If the link cannot be read, the working directory is used.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : exe.parent_path()) / "tessora-draw-level";
}

// The picture comes from the drawing host, a separate program that links the game: the
// tool itself links only the rules. The host writes its own error lines.
int RenderPng(const std::string& table, int record, const std::string& out) {
  // host and number are kept in named strings because args below holds bare pointers into them,
  // which must stay valid until the spawn returns.
  const std::string host = DrawingHost().string();
  const std::string number = std::to_string(record);
  // posix_spawn wants an array of non-const pointers ended by a null one. There is no shell
  // between, so spaces and quotes in a path reach the host unchanged.
  std::vector<char*> args = {const_cast<char*>(host.c_str()), const_cast<char*>(table.c_str()),
                             const_cast<char*>(number.c_str()), const_cast<char*>(out.c_str()), nullptr};
  // The host inherits this standard output; flushing now keeps the board text ahead of whatever
  // the host prints there.
  std::cout.flush();
  pid_t pid = 0;
  // The error comes back as the return value, not in errno.
  if (const int err = posix_spawn(&pid, host.c_str(), nullptr, nullptr, args.data(), environ); err != 0) {
    std::cerr << "--png " << OutsideText::Path(out) << ": the picture could not be written (drawing host "
              << OutsideText::Path(host) << ": " << std::strerror(err) << ")\n";
    return kUnusable;
  }
  int status = 0;
  // A signal can interrupt the wait before the host ends; that case waits again, other errors give
  // up.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return kUnusable;
  // A host killed by a signal has no exit status, so WIFEXITED is tested first. Exit codes other
  // than 0 all become 2 here.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kOk : kUnusable;
}

// The board as text: "#" a hole, "." a free tile, a digit a base card; x to the right,
// y downwards, as the game lays it out.
int Show(const std::string& path, int record, const std::string& png) {
  // The text is printed before the picture is tried, so it stands even if the drawing fails; the
  // exit code is then the drawing's.
  LevelData level;
  if (const int rc = LoadRecord(path, record, level); rc != kOk) return rc;
  std::cout << fmt::format("record {} (level {}): {} x {}, goal {}\n", record, level.Level, level.Col, level.Row,
                           level.GoalNumber);
  for (int y = 0; y < level.Row && y < LevelData::TableSide; ++y) {
    std::string row;
    for (int x = 0; x < level.Col && x < LevelData::TableSide; ++x) {
      const TileType t = level.TileTable[static_cast<size_t>(x)][static_cast<size_t>(y)];
      row += (x ? " " : "") + (t == TileType::BLANK ? std::string("#") : t == TileType::NONE ? std::string(".")
                                                                                            : std::to_string(int(t)));
    }
    std::cout << row << "\n";
  }
  std::cout << "hand " << HandText(level.CardNum) << "\n";
  return png.empty() ? kOk : RenderPng(path, record, png);
}

// "LO..HI" of two numbers.
bool ParseBand(const std::string& text, double& lo, double& hi) {
  // The text splits at the first "..", so a single point stays part of its number: "0.5..2" gives
  // 0.5 and 2.
  const size_t dots = text.find("..");
  if (dots == std::string::npos) return false;
  try {
    size_t a = 0, b = 0;
    const std::string l = text.substr(0, dots), h = text.substr(dots + 2);
    lo = std::stod(l, &a);
    hi = std::stod(h, &b);
    // Both halves must be used up. As lo <= hi and lo >= 0, neither end is negative. lo and hi are
    // already written when this says no, so a caller must drop them.
    return a == l.size() && b == h.size() && lo <= hi && lo >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

// The generate command's arguments as given.
struct GenerateArgs {
  // In band, goals, boardCards and lookAhead an empty text means the option was not given, and
  // Generate then leaves the request's own default in place.
  std::string size = "5x5", band, method = "build", goals, boardCards, lookAhead;
  int hand = 6, count = 10, maxTries = GenerateRequest{}.maxTries, spareTiles = GenerateRequest{}.spareTiles;
  // Signed so that a negative seed arrives as typed and Generate can refuse it.
  int64_t seed = 1;
  size_t stateLimit = GenerateRequest{}.stateLimit;
};

// A band "LO..HI" of whole numbers from `least` to `most`.
bool ParseWholeBand(const std::string& text, int least, int most, int& lo, int& hi) {
  // ParseBand gives the ends in order, so testing a against least and b against most covers both.
  // "1.5..3" is refused because 1.5 is not its own whole part; "2.0..4" passes. Unlike ParseBand,
  // this writes lo and hi only on success.
  double a = 0, b = 0;
  if (!ParseBand(text, a, b) || a != static_cast<int>(a) || b != static_cast<int>(b) || a < least || b > most) return false;
  lo = static_cast<int>(a);
  hi = static_cast<int>(b);
  return true;
}

// Checks the arguments, builds the request, runs it and writes the table. The table alone goes to
// standard output and messages go to standard error, so the output can be redirected to a file.
// Unusable arguments give 2 before the search starts; a search that falls short gives 1.
int Generate(const GenerateArgs& g) {
  const std::string& size = g.size;
  const std::string& band = g.band;
  const int hand = g.hand, count = g.count;
  const int64_t seed = g.seed;
  const int maxTries = g.maxTries;
  if (seed < 0) {
    std::cerr << "--seed " << seed << ": a seed is 0 or more\n";
    return kUnusable;
  }
  if (maxTries < 1) {
    std::cerr << "--max-tries " << maxTries << ": at least one try\n";
    return kUnusable;
  }
  GenerateRequest r;
  r.maxTries = maxTries;
  const size_t x = size.find('x');
  try {
    size_t a = 0, b = 0;
    if (x == std::string::npos) throw std::invalid_argument("no x");
    r.cols = std::stoi(size.substr(0, x), &a);
    r.rows = std::stoi(size.substr(x + 1), &b);
    // For "5x4" x is 1, so a must be 1 and b must be 3 - 1 - 1 = 1; in "5x4cm" the second number
    // uses 1 of 3 characters and is refused.
    if (a != x || b != size.size() - x - 1) throw std::invalid_argument("trailing text");
  } catch (const std::exception&) {
    std::cerr << "--size " << OutsideText::Escaped(size, 80) << ": not columns x rows (e.g. 5x4)\n";
    return kUnusable;
  }
  if (r.cols < 1 || r.cols > 5 || r.rows < 1 || r.rows > 5) {
    std::cerr << "--size " << OutsideText::Escaped(size, 80) << ": a board is 1 to 5 tiles a side\n";
    return kUnusable;
  }
  if (hand < 1 || hand > 12) {
    std::cerr << "--hand " << hand << ": from 1 to 12 cards\n";
    return kUnusable;
  }
  if (count < 1) {
    std::cerr << "--count " << count << ": at least one level\n";
    return kUnusable;
  }
  // Without --difficulty the request keeps its default band. ParseBand writes straight into the
  // request, which is discarded on failure.
  if (!band.empty() && !ParseBand(band, r.minDifficulty, r.maxDifficulty)) {
    std::cerr << "--difficulty " << OutsideText::Escaped(band, 80) << ": not a range LO..HI of difficulties from 0 up\n";
    return kUnusable;
  }
  if (g.method != "build" && g.method != "draw") {
    std::cerr << "--method " << OutsideText::Escaped(g.method, 80) << ": build or draw\n";
    return kUnusable;
  }
  r.method = g.method == "draw" ? GenerateMethod::Draw : GenerateMethod::Build;
  if (!g.goals.empty() && !ParseWholeBand(g.goals, 1, 7, r.minGoal, r.maxGoal)) {
    std::cerr << "--goal " << OutsideText::Escaped(g.goals, 80) << ": not a range LO..HI of goals from 1 to 7\n";
    return kUnusable;
  }
  if (!g.boardCards.empty() && !ParseWholeBand(g.boardCards, 0, 12, r.minBoardCards, r.maxBoardCards)) {
    std::cerr << "--board-cards " << OutsideText::Escaped(g.boardCards, 80) << ": not a range LO..HI of card counts from 0 to 12\n";
    return kUnusable;
  }
  if (!g.lookAhead.empty() && !ParseWholeBand(g.lookAhead, 0, 12, r.minLookAhead, r.maxLookAhead)) {
    std::cerr << "--look-ahead " << OutsideText::Escaped(g.lookAhead, 80) << ": not a range LO..HI of moves from 0 to 12\n";
    return kUnusable;
  }
  if (g.spareTiles < 0 || g.spareTiles > 24) {
    std::cerr << "--spare-tiles " << g.spareTiles << ": from 0 to 24 tiles\n";
    return kUnusable;
  }
  r.spareTiles = g.spareTiles;
  r.hand = hand;
  r.count = count;
  r.seed = static_cast<uint64_t>(seed);
  r.stateLimit = g.stateLimit;
  // Progress on a terminal, one line rewritten in place; a script reads only the result.
  const bool terminal = isatty(STDERR_FILENO);
  // r.progress stays empty otherwise, and GenerateLevels tests it before each call. The carriage
  // return moves back to the start of the line, where the next report overwrites this one.
  if (terminal)
    r.progress = [&](const GenerateResult& sofar) {
      std::cerr << fmt::format("generate: {} of {} levels after {} tries\r", sofar.levels.size(), count, sofar.tries);
    };
  const GenerateResult found = GenerateLevels(r);
  if (terminal) std::cerr << "\n";
  // What was found is written even when it falls short: a long run is not thrown away.
  if (!found.levels.empty()) std::cout << WriteLevelTable(found.levels);
  // Asked before the shortfall test, which would be true as well. The try that ended the search
  // was counted but not drawn, hence found.tries - 1.
  if (found.outOfReach) {
    std::cerr << fmt::format("no level in the first {} tries: size {}, hand {}{} look out of reach\n", found.tries - 1,
                             size, hand, band.empty() ? "" : ", difficulty " + band);
    return kProblems;
  }
  if (static_cast<int>(found.levels.size()) < count) {
    std::cerr << fmt::format("found {} of {} levels in {} tries; try another size, hand or difficulty\n",
                             found.levels.size(), count, found.tries);
    return kProblems;
  }
  return kOk;
}

// The days the game plays: resources/Daily.csv beside the tool, as the game finds its
// resources, else in the working directory.
std::string DefaultDays() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path beside = exe.parent_path() / "resources" / "Daily.csv";
  // exe is empty when the link could not be read, so ec is tested before exists() writes to it. A
  // missing file beside the tool falls back to the path relative to the working directory.
  return !ec && std::filesystem::exists(beside, ec) ? beside.string() : "resources/Daily.csv";
}

// The date is checked before the table is read, so a mistyped date is reported even if the days
// file is missing too.
int Daily(const std::string& text, std::string daysFile) {
  const std::optional<DailyLevel::Date> date = DailyLevel::Date::Parse(text);
  if (!date) {
    std::cerr << "daily " << OutsideText::Escaped(text, 80) << ": not a date YYYY-MM-DD from 1970 on\n";
    return kUnusable;
  }
  if (daysFile.empty()) daysFile = DefaultDays();
  std::vector<LevelData> days;
  try {
    days = Load(daysFile);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return kUnusable;
  }
  const std::optional<DailyLevel::Made> made = DailyLevel::Make(*date, days);
  if (!made) {
    std::cerr << daysFile << ": " << DailyLevel::TableProblem(days) << "\n";
    return kUnusable;
  }
  std::cout << WriteLevelTable({made->level});
  return kOk;
}

}  // namespace

// Declares the five commands, parses once, refuses left-over arguments and hands over to the one
// command given. CLI11 writes the parsed values straight into the local variables bound here, so
// these must live until the parse is done, and their initial values serve as the defaults.
int main(int argc, char** argv) {
  CLI::App app{"tessora-levels: checks and solves level design tables"};
  // Exactly one command: this is why the last return can run Solve without a test.
  app.require_subcommand(1);

  std::string checkFile;
  bool json = false;
  auto* check = app.add_subcommand("check", "check every level of a table; exit 0 only when no level has a problem");
  check->add_option("FILE", checkFile, "level table (CSV)")->required();
  check->add_flag("--json", json, "print one JSON object instead of the table");
  size_t stateLimit = Solver::Options{}.stateLimit;
  check->add_option("--state-limit", stateLimit, "give up a level after this many search states (a problem)");
  std::string range;
  check->add_option("--level", range, "check only record N, or records A..B");
  int window = 0;
  check->add_option("--window", window,
                    "compare a record for repeats with the N - 1 records before it only (the daily puzzles: 56)")
      ->check(CLI::NonNegativeNumber);
  int tutorials = LevelCheck::TutorialLevels;
  check->add_option("--tutorials", tutorials, "records 1 to N are the tutorial's, with its needs (default 2; 0 for the dailies)")
      ->check(CLI::NonNegativeNumber);
  // Once the switch for the design rules; they are part of every check now. Still
  // accepted so that older scripts keep running.
  check->add_flag("--design-rules", "accepted and ignored: every check applies the design rules");

  std::string showFile;
  int showRecord = 0;
  auto* show = app.add_subcommand("show", "print the board and hand of record N");
  show->add_option("FILE", showFile, "level table (CSV)")->required();
  show->add_option("N", showRecord, "record number, 1 for the first block")->required();
  std::string showPng;
  show->add_option("--png", showPng, "also write the level as the game draws it, as PNG");

  std::string solveFile;
  int record = 0;
  auto* solve = app.add_subcommand("solve", "print one clearing sequence for record N (counted from 1)");
  solve->add_option("FILE", solveFile, "level table (CSV)")->required();
  solve->add_option("N", record, "record number, 1 for the first block")->required();
  size_t solveLimit = Solver::Options{}.stateLimit;
  solve->add_option("--state-limit", solveLimit, "give up after this many search states");

  GenerateArgs gen;
  auto* generate = app.add_subcommand("generate", "write K levels that pass the check as a whole table to stdout");
  generate->add_option("--size", gen.size, "columns x rows, e.g. 5x4 (built levels may use less of it)")->required();
  generate->add_option("--hand", gen.hand, "cards in the hand")->required();
  generate->add_option("--count", gen.count, "levels to write")->required();
  generate->add_option("--seed", gen.seed, "the same seed gives the same table")->required();
  generate->add_option("--difficulty", gen.band, "keep levels whose difficulty is in LO..HI");
  generate->add_option("--state-limit", gen.stateLimit, "drop candidates whose search needs more states");
  generate->add_option("--max-tries", gen.maxTries, "give up after this many candidates");
  generate->add_option("--method", gen.method, "build (a clearing line played onto the board, the default) or draw (at random)");
  generate->add_option("--goal", gen.goals, "keep levels whose goal is in LO..HI (1 to 7)");
  generate->add_option("--board-cards", gen.boardCards, "built levels: cards the board starts with, LO..HI (default 1..3)");
  generate->add_option("--spare-tiles", gen.spareTiles, "built levels: up to this many free tiles beside the line's (default 2)");
  generate->add_option("--look-ahead", gen.lookAhead, "keep levels whose look-ahead is in LO..HI");

  std::string dailyDate;
  auto* daily = app.add_subcommand("daily", "write the daily puzzle of a date as a one-record table to stdout");
  daily->add_option("DATE", dailyDate, "YYYY-MM-DD")->required();
  std::string daysFile;
  daily->add_option("--days", daysFile, "the days made ahead (default: resources/Daily.csv beside the tool)");

  // Without this the parse itself would throw on unknown arguments; now they are collected, and
  // the loop after the parse reports them in the tool's own words.
  for (CLI::App* sub : {check, show, solve, generate, daily}) sub->allow_extras();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports --help by throwing, with exit code 0; app.exit then prints the help text.
    if (e.get_exit_code() == 0) return app.exit(e) == 0 ? kOk : kUnusable;  // --help
    // The library's words carry the command line's as they were typed.
    std::cerr << OutsideText::Escaped(e.what(), 300) << "\nRun with --help for more information.\n";
    return kUnusable;
  }
  // Left-overs name themselves in one line: the first unknown option, else the first
  // stray argument.
  for (CLI::App* sub : {check, show, solve, generate, daily}) {
    const std::vector<std::string> extra = sub->remaining();
    if (extra.empty()) continue;
    // rfind with position 0 tests the first character only. For "--foo 3" both words are left over
    // and the option is the one named; without an option the first word is.
    const auto option = std::find_if(extra.begin(), extra.end(), [](const std::string& a) { return a.rfind('-', 0) == 0; });
    if (option != extra.end())
      std::cerr << fmt::format("{}: not an option of {} (see {} --help)\n", OutsideText::Escaped(*option, 80), sub->get_name(), sub->get_name());
    else
      std::cerr << fmt::format("{}: an argument {} does not take\n", OutsideText::Escaped(extra.front(), 80), sub->get_name());
    return kUnusable;
  }
  if (*check) return Check(checkFile, json, stateLimit, range, window, tutorials);
  if (*show) return Show(showFile, showRecord, showPng);
  if (*daily) return Daily(dailyDate, daysFile);
  if (*generate) return Generate(gen);
  return Solve(solveFile, record, solveLimit);
}
