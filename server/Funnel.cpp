/*
 * Builds the whole Funnel from the store's query results in one pass through Read. Level rows come
 * first, and the later queries (player seconds, last levels) are joined to them through a map from
 * level number to index. Daily rows and streaks are worked out separately from the table version.
 * The standouts come last, because they compare shares that the earlier steps fill in.
 */
#include <date/date.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "server/Report.h"
#include "server/Store.h"

namespace srv {

namespace {

// A null cell counts as 0 here and in Real; text that does not start with a number makes
// std::stoll or std::stod throw.
int64_t Int(const Store::Cell& c) { return c ? std::stoll(*c) : 0; }
double Real(const Store::Cell& c) { return c ? std::stod(*c) : 0; }
double Share(int64_t part, int64_t whole) { return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0; }

// Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty; both
// callers pass lists with at least one value. An even count averages the middle two: {10, 20, 40,
// 90} gives 30.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Days since 1970-01-01 of a "YYYY-MM-DD" text.
int64_t DayNumber(const std::string& text) {
  // Reads fixed positions, so the text must have the full "YYYY-MM-DD" shape. Day numbers make
  // consecutive dates differ by exactly 1 across month and year ends: 2023-02-28 and 2023-03-01
  // are neighbours.
  const date::year_month_day ymd{date::year{std::stoi(text.substr(0, 4))},
                                 date::month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
                                 date::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
  return date::sys_days{ymd}.time_since_epoch().count();
}

std::map<int, double> HumanMeasures(const std::string& path) {
  std::map<int, double> out;
  if (path.empty()) return out;
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot read");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, a parse error comes back as a discarded value, so bad JSON and JSON of
  // the wrong shape end in the same message.
  const auto v = nlohmann::json::parse(text.str(), nullptr, false);
  if (v.is_discarded() || !v.is_object() || !v.contains("levels") || !v["levels"].is_array())
    throw std::runtime_error(path + ": not the output of tessora-levels check --json");
  for (const auto& l : v["levels"])
    if (l.is_object() && l.contains("level") && l["level"].is_number_integer() && l.contains("humanMeasure") &&
        l["humanMeasure"].is_number())
      out[l["level"].get<int>()] = l["humanMeasure"].get<double>();
  return out;
}

void FindStandouts(Funnel& f) {
  // The pointers point into f.levels, which must not grow or move while they are in use.
  std::map<int, std::vector<const Funnel::Level*>> stages;
  for (const auto& l : f.levels)
    if (l.players >= kStandoutPlayers) stages[l.stage].push_back(&l);
  for (const auto& [stage, levels] : stages) {
    for (auto [what, share] : {std::pair{"skip share", &Funnel::Level::skipShare}, std::pair{"drop-off", &Funnel::Level::dropShare}}) {
      std::vector<double> values;
      for (const auto* l : levels) values.push_back(l->*share);
      const double median = Median(values);
      for (const auto* l : levels) {
        const double v = l->*share;
        // Both tests are needed. At a median of 0.04 the margin decides: 0.12 is over twice the
        // median but not over 0.14. At a median of 0.30 the doubling decides: 0.45 is over 0.40
        // but not over 0.60. A stage's lone level equals its own median and never stands out.
        if (v > 2 * median && v > median + kStandoutMargin) f.standouts.push_back({l->level, what, v, median});
      }
    }
  }
  std::sort(f.standouts.begin(), f.standouts.end(), [](const auto& a, const auto& b) {
    return a.value - a.stageMedian > b.value - b.stageMedian;
  });
}

}  // namespace

Funnel Funnel::Read(Store& store, const std::string& table, int stageSize, const std::string& levelsJson) {
  Funnel f;
  const auto measures = HumanMeasures(levelsJson);
  for (const auto& r : store.Select(Query::TableVersions))
    f.tables.push_back({r[0].value_or(""), Int(r[1]), Int(r[2]), r[3].value_or("")});
  f.table = !table.empty() ? table : f.tables.empty() ? "" : f.tables.front().version;
  // Keeps the stage division below from dividing by zero.
  stageSize = std::max(1, stageSize);

  // Holds indexes, not pointers, since f.levels may reallocate as it grows.
  std::map<int, size_t> at;
  for (const auto& r : store.Select(Query::LevelFunnel, {f.table})) {
    Level l;
    l.level = static_cast<int>(Int(r[0]));
    // Levels and stages count from 1: with a stage size of 10, level 10 is in stage 1 and level 11
    // in stage 2.
    l.stage = (l.level - 1) / stageSize + 1;
    l.attempts = Int(r[1]);
    l.players = Int(r[2]);
    l.cleared = Int(r[3]);
    l.restarts = Int(r[4]);
    l.hints = Int(r[5]);
    l.undos = Int(r[6]);
    l.skipped = Int(r[7]);
    l.clearShare = Share(l.cleared, l.players);
    l.skipShare = Share(l.skipped, l.players);
    l.restartsPerAttempt = Share(l.restarts, l.attempts);
    l.hintsPerAttempt = Share(l.hints, l.attempts);
    l.undosPerAttempt = Share(l.undos, l.attempts);
    if (const auto m = measures.find(l.level); m != measures.end()) l.humanMeasure = m->second;
    at[l.level] = f.levels.size();
    f.levels.push_back(l);
  }
  std::map<int, std::vector<double>> seconds;
  for (const auto& r : store.Select(Query::PlayerLevels, {f.table}))
    if (Int(r[3]) == 1) seconds[static_cast<int>(Int(r[0]))].push_back(Real(r[2]));
  for (auto& [level, s] : seconds)
    if (const auto i = at.find(level); i != at.end()) f.levels[i->second].medianSeconds = Median(s);
  for (const auto& r : store.Select(Query::LastLevels, {f.table}))
    if (const auto i = at.find(static_cast<int>(Int(r[0]))); i != at.end()) {
      Level& l = f.levels[i->second];
      l.last = Int(r[1]);
      l.dropShare = Share(l.last, l.players);
    }

  for (const auto& r : store.Select(Query::DailyDates)) {
    Daily d{r[0].value_or(""), Int(r[1]), Int(r[2]), 0};
    d.clearShare = Share(d.cleared, d.players);
    f.daily.push_back(d);
  }
  // Rows come by install, then date.
  std::string install;
  int64_t previous = 0, run = 0, longest = 0;
  // Counts the finished install under its longest run. Before the first row the install is still
  // empty, so nothing is counted.
  auto close = [&] {
    if (!install.empty()) ++f.streaks[static_cast<int>(longest)];
  };
  for (const auto& r : store.Select(Query::DailyClears)) {
    const std::string who = r[0].value_or("");
    const int64_t day = DayNumber(r[1].value_or("1970-01-01"));
    if (who != install) {
      close();
      install = who;
      run = longest = 0;
    }
    // Day numbers 100, 101, 103 give runs of 1, 2, 1 and a longest of 2. The rows must give each
    // date once per install, as a repeated date starts the run again at 1.
    run = run > 0 && day == previous + 1 ? run + 1 : 1;
    longest = std::max(longest, run);
    previous = day;
  }
  // No later row closes the last install, so it is closed here.
  close();
  FindStandouts(f);
  return f;
}

}  // namespace srv
