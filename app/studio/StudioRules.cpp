// The studio page's rules: the level tool's check, generator and table writer behind a
// few C functions that take and give JSON text, for a Web Worker to call. A level goes
// both ways as {"level", "cols", "rows", "goal", "hand": [...], "tiles": [[...] per row]},
// a tile 0 free, -1 a hole, else the card's number.
#include <fmt/format.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/levels/LevelJson.h"
#include "game/level/CSVtoData.h"
#include "game/rules/BoardState.h"
#include "game/rules/Generate.h"
#include "game/rules/LevelCheck.h"
#include "game/rules/Rules.h"
#include "game/rules/TableRepeats.h"

using Json = nlohmann::ordered_json;

namespace {

std::string& Reply() {
  static std::string* reply = new std::string();  // the last answer, read by the caller before the next call
  return *reply;
}

const char* Answer(const Json& j) {
  Reply() = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  return Reply().c_str();
}

Json Record(const LevelData& l) {
  Json tiles = Json::array();
  for (int y = 0; y < l.Row && y < LevelData::TableSide; ++y) {
    Json row = Json::array();
    for (int x = 0; x < l.Col && x < LevelData::TableSide; ++x) {
      const TileType t = l.TileTable[size_t(x)][size_t(y)];
      row.push_back(t == TileType::BLANK ? -1 : int(t));
    }
    tiles.push_back(row);
  }
  return {{"level", l.Level}, {"cols", l.Col}, {"rows", l.Row}, {"goal", l.GoalNumber}, {"hand", l.CardNum},
          {"tiles", tiles}};
}

int Whole(const Json& j, const char* key, int least, int most, const std::string& where) {
  if (!j.contains(key) || !j[key].is_number_integer())
    throw std::invalid_argument(fmt::format("{}: {} is not a whole number", where, key));
  const int64_t v = j[key].get<int64_t>();
  if (v < least || v > most) throw std::invalid_argument(fmt::format("{}: {} {} outside {}..{}", where, key, v, least, most));
  return int(v);
}

// The cells the table can write: a hole, free, or a card the parser reads (1 to 9).
LevelData FromRecord(const Json& j, const std::string& where) {
  if (!j.is_object()) throw std::invalid_argument(where + ": not a level");
  LevelData l;
  l.Level = Whole(j, "level", 0, 1 << 30, where);
  l.Col = Whole(j, "cols", 1, LevelData::TableSide, where);
  l.Row = Whole(j, "rows", 1, LevelData::TableSide, where);
  l.GoalNumber = Whole(j, "goal", 0, 1 << 30, where);
  if (!j.contains("hand") || !j["hand"].is_array()) throw std::invalid_argument(where + ": hand is not a list");
  for (const Json& c : j["hand"]) {
    if (!c.is_number_integer() || c.get<int64_t>() < 1 || c.get<int64_t>() > 99)
      throw std::invalid_argument(where + ": a hand card is not a number from 1 to 99");
    l.CardNum.push_back(c.get<int32_t>());
  }
  for (auto& column : l.TileTable) column.fill(TileType::BLANK);
  const Json& tiles = j.contains("tiles") ? j["tiles"] : Json();
  if (!tiles.is_array() || tiles.size() != size_t(l.Row)) throw std::invalid_argument(where + ": tiles are not one list a row");
  for (int y = 0; y < l.Row; ++y) {
    const Json& row = tiles[size_t(y)];
    if (!row.is_array() || row.size() != size_t(l.Col))
      throw std::invalid_argument(fmt::format("{}: tile row {} is not {} cells", where, y, l.Col));
    for (int x = 0; x < l.Col; ++x) {
      const Json& t = row[size_t(x)];
      const int64_t v = t.is_number_integer() ? t.get<int64_t>() : -2;
      if (v < -1 || v > 9) throw std::invalid_argument(fmt::format("{}: tile ({}, {}) is not -1 to 9", where, x, y));
      l.TileTable[size_t(x)][size_t(y)] = v < 0 ? TileType::BLANK : TileType(v);
    }
  }
  return l;
}

std::vector<LevelData> FromTable(const Json& table) {
  if (!table.is_array()) throw std::invalid_argument("the table is not a list of levels");
  std::vector<LevelData> levels;
  for (size_t i = 0; i < table.size(); ++i) levels.push_back(FromRecord(table[i], fmt::format("level {}", i + 1)));
  return levels;
}

Json Cells(const BoardState& b) {
  Json rows = Json::array();
  for (int y = 0; y < b.Row(); ++y) {
    Json row = Json::array();
    for (int x = 0; x < b.Col(); ++x) row.push_back(b.IsBlank({x, y}) ? -1 : b.Number({x, y}));
    rows.push_back(row);
  }
  return rows;
}

// The boards a line of play passes through, by the game's own rules: the page shows them
// one by one. `line` as the check's JSON gives it, hand cards by number.
Json Steps(const LevelData& level, const Json& line) {
  BoardState b = BoardState::FromLevel(level);
  Json steps = Json::array();
  steps.push_back({{"tiles", Cells(b)}, {"hand", b.Hand}});
  for (const Json& mv : line) {
    const int32_t number = mv["number"].get<int32_t>();
    const BoardCoordinate cell{mv["cell"][0].get<int>(), mv["cell"][1].get<int>()};
    size_t hand = 0;
    while (hand < b.Hand.size() && b.Hand[hand] != number) ++hand;
    if (hand == b.Hand.size()) break;
    const Rules::Placement p = Rules::PlayHandCard(b, hand, cell);
    steps.push_back({{"number", number}, {"cell", {cell.x, cell.y}}, {"merges", p.steps.size()},
                     {"tiles", Cells(b)}, {"hand", b.Hand}});
  }
  return steps;
}

template <typename F>
const char* Guarded(const char* text, F&& f) {
  try {
    return Answer(f(Json::parse(text ? text : "")));
  } catch (const std::exception& e) {
    return Answer({{"error", e.what()}});
  }
}

// "LO..HI" as two numbers, for the generator's bands.
void Band(const Json& j, const char* key, double& lo, double& hi) {
  if (!j.contains(key)) return;
  const Json& b = j[key];
  if (!b.is_array() || b.size() != 2 || !b[0].is_number() || !b[1].is_number() || b[0].get<double>() > b[1].get<double>())
    throw std::invalid_argument(fmt::format("{}: not a range [LO, HI]", key));
  lo = b[0].get<double>();
  hi = b[1].get<double>();
}

void WholeBand(const Json& j, const char* key, int least, int most, int& lo, int& hi) {
  double a = lo, b = hi;
  Band(j, key, a, b);
  if (a != int(a) || b != int(b) || a < least || b > most)
    throw std::invalid_argument(fmt::format("{}: not a range of whole numbers from {} to {}", key, least, most));
  lo = int(a);
  hi = int(b);
}

}  // namespace

extern "C" {

// {"csv": a table's text}: its levels as the game reads them, {"levels": [...]}, or
// {"error": the parser's one line, naming the line and the cell}.
const char* studio_parse(const char* request) {
  return Guarded(request, [](const Json& r) {
    Json levels = Json::array();
    for (const LevelData& l : CSVtoData::ParseLevelsInfo(r.value("csv", ""), "LevelDesign")) levels.push_back(Record(l));
    return Json{{"levels", levels}};
  });
}

// {"table": [levels], "index": N (from 1), "stateLimit"?, "window"?, "tutorials"?, "repeats"?}
// (check's options of those names): record N's object
// of `check --json`, its problems against the records before it included unless
// "repeats" is false, and "steps", the
// boards along its easiest clearing line or its closest line.
const char* studio_check(const char* request) {
  return Guarded(request, [](const Json& r) {
    const std::vector<LevelData> levels = FromTable(r.value("table", Json()));
    const int index = Whole(r, "index", 1, int(levels.size()), "index");
    const size_t limit = r.value("stateLimit", Solver::Options{}.stateLimit);
    LevelCheck c = LevelCheck::Run(index, levels[size_t(index) - 1], limit, r.value("tutorials", LevelCheck::TutorialLevels));
    if (r.value("repeats", true)) {
      const TableRepeats repeats(levels, r.value("window", 0));
      for (std::string& p : repeats.Problems(index)) c.problems.push_back(std::move(p));
    }
    Json out = LevelJson(c);
    if (out.contains("planLine"))
      out["steps"] = Steps(c.data, out["planLine"]);
    else if (out.contains("closest"))
      out["steps"] = Steps(c.data, out["closest"]["line"]);
    return out;
  });
}

// {"table": [levels]}: {"problems": [[...] per level]}, each against the levels before it.
const char* studio_repeats(const char* request) {
  return Guarded(request, [](const Json& r) {
    const std::vector<LevelData> levels = FromTable(r.value("table", Json()));
    const TableRepeats repeats(levels, r.value("window", 0));
    Json problems = Json::array();
    for (size_t i = 1; i <= levels.size(); ++i) problems.push_back(repeats.Problems(int(i)));
    return Json{{"problems", problems}};
  });
}

// {"table": [levels]}: {"csv": the table's text in the shipped layout}.
const char* studio_write(const char* request) {
  return Guarded(request, [](const Json& r) { return Json{{"csv", WriteLevelTable(FromTable(r.value("table", Json())))}}; });
}

// The generator's request with `generate`'s options: {"cols", "rows", "hand", "count",
// "seed", "method": "build"|"draw", "difficulty": [lo, hi], "goal": [lo, hi],
// "boardCards": [lo, hi], "spareTiles", "lookAhead": [lo, hi], "stateLimit", "maxTries"}.
const char* studio_generate(const char* request) {
  return Guarded(request, [](const Json& r) {
    GenerateRequest g;
    g.cols = Whole(r, "cols", 1, 5, "size");
    g.rows = Whole(r, "rows", 1, 5, "size");
    g.hand = Whole(r, "hand", 1, 12, "hand");
    g.count = Whole(r, "count", 1, 1000, "count");
    g.seed = uint64_t(Whole(r, "seed", 0, INT32_MAX, "seed"));
    const std::string method = r.value("method", "build");
    if (method != "build" && method != "draw") throw std::invalid_argument("method: build or draw");
    g.method = method == "draw" ? GenerateMethod::Draw : GenerateMethod::Build;
    Band(r, "difficulty", g.minDifficulty, g.maxDifficulty);
    if (g.minDifficulty < 0) throw std::invalid_argument("difficulty: from 0 up");
    WholeBand(r, "goal", 1, 7, g.minGoal, g.maxGoal);
    WholeBand(r, "boardCards", 0, 12, g.minBoardCards, g.maxBoardCards);
    WholeBand(r, "lookAhead", 0, 12, g.minLookAhead, g.maxLookAhead);
    if (r.contains("spareTiles")) g.spareTiles = Whole(r, "spareTiles", 0, 24, "spareTiles");
    if (r.contains("maxTries")) g.maxTries = Whole(r, "maxTries", 1, INT32_MAX, "maxTries");
    if (r.contains("stateLimit")) g.stateLimit = size_t(Whole(r, "stateLimit", 1, INT32_MAX, "stateLimit"));
    const GenerateResult found = GenerateLevels(g);
    Json levels = Json::array();
    for (const LevelData& l : found.levels) levels.push_back(Record(l));
    return Json{{"levels", levels}, {"tries", found.tries}, {"outOfReach", found.outOfReach}};
  });
}

}  // extern "C"
