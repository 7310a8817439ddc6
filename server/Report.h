#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace srv {

class Store;

// The level funnel of one table version, as a designer reads it.
struct Funnel {
  struct Table {
    std::string version;
    int64_t attempts = 0, players = 0;
    std::string lastReceived;
  };
  struct Level {
    int level = 0, stage = 0;
    int64_t attempts = 0, players = 0, cleared = 0, restarts = 0, hints = 0, undos = 0, skipped = 0, last = 0;
    double clearShare = 0, restartsPerAttempt = 0, hintsPerAttempt = 0, undosPerAttempt = 0, skipShare = 0, dropShare = 0;
    std::optional<double> medianSeconds;  // of the players who cleared: their seconds on the level in all
    std::optional<double> humanMeasure;   // the level tool's, when its output was given
  };
  struct Daily {
    std::string date;
    int64_t players = 0, cleared = 0;
    double clearShare = 0;
  };
  // A level whose skip share or drop-off is far above its stage's median.
  struct Standout {
    int level = 0;
    std::string what;  // "skip share" or "drop-off"
    double value = 0, stageMedian = 0;
  };

  std::vector<Table> tables;  // newest first
  std::string table;          // the one shown
  std::vector<Level> levels;
  std::vector<Daily> daily;
  std::map<int, int64_t> streaks;  // longest run of daily clears on consecutive days → players
  std::vector<Standout> standouts;

  // `table` empty: the table version that received records last. `levelsJson`: the
  // output of `tessora-levels check --json` for the human measure ("" for none).
  static Funnel Read(Store& store, const std::string& table, int stageSize, const std::string& levelsJson);
};

// A level stands out when its share is above both twice its stage's median and the
// median plus this much.
inline constexpr double kStandoutMargin = 0.10;
inline constexpr int64_t kStandoutPlayers = 3;  // fewer players say nothing

std::string ReportHtml(const Funnel& f);  // one page, plots as inline SVG, nothing fetched
std::string FunnelCsv(const Funnel& f);
std::string DailyCsv(const Funnel& f);
std::string StandoutsCsv(const Funnel& f);
// Writes funnel.csv, daily.csv, streaks.csv, standouts.csv and report.html into `dir`;
// throws std::runtime_error naming a file it cannot write.
void WriteReport(const Funnel& f, const std::string& dir);

}  // namespace srv
