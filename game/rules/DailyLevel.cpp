#include "game/rules/DailyLevel.h"

#include <climits>
#include <cstdio>

#include "game/rules/BoardState.h"
#include "game/rules/Solver.h"

namespace {

// splitmix64: a fixed integer mix, the same under every compiler and C++ library.
class Mix {
 public:
  explicit Mix(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  uint64_t State() const { return state_; }

 private:
  uint64_t state_;
};

// Howard Hinnant's days-from-civil, for the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int MonthDays(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}

// What a weekday's candidates look like: the week grows from small boards and short
// hands to wider ones with longer hands and more of the board's own cards.
struct Shape {
  int cols, rows, handMin, handMax, holesMax, baseMax;
};
constexpr Shape kShapes[7] = {
    {3, 3, 4, 5, 1, 1},  // Monday
    {3, 3, 5, 6, 2, 2},
    {4, 3, 5, 6, 2, 2},
    {4, 3, 5, 6, 2, 3},
    {4, 3, 5, 7, 2, 3},
    {4, 3, 6, 7, 2, 3},
    {4, 3, 6, 7, 2, 3},  // Sunday
};

// Small numbers mostly: they merge with each other, and lines stay below 8.
constexpr int32_t kNumbers[] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 4};
constexpr int32_t kInvisibleFrom = 8;  // the palette shows 8 and above fully transparent
constexpr size_t kStateLimit = 2000;  // a candidate whose proof needs more is passed over
// The human measure's searches say no rather than stop at a limit: they run to the end,
// as the level check's own do, so that both give a level the same measure.
constexpr size_t kMeasureLimit = Solver::Options{}.stateLimit;
constexpr size_t kProbeLimit = 300;
constexpr int kTries = 4000;

LevelData Candidate(Mix& mix, const Shape& s) {
  LevelData l;
  l.Row = s.rows;
  l.Col = s.cols;
  for (auto& column : l.TileTable) column.fill(TileType::NONE);
  const int cells = s.cols * s.rows;
  const int holes = mix.Below(s.holesMax + 1), base = mix.Below(s.baseMax + 1);
  for (int i = 0; i < holes + base; ++i) {
    const int at = mix.Below(cells);
    TileType& t = l.TileTable[static_cast<size_t>(at % s.cols)][static_cast<size_t>(at / s.cols)];
    t = i < holes ? TileType::BLANK : static_cast<TileType>(1 + mix.Below(3));
  }
  const int hand = s.handMin + mix.Below(s.handMax - s.handMin + 1);
  for (int i = 0; i < hand; ++i) l.CardNum.push_back(kNumbers[mix.Below(static_cast<int>(std::size(kNumbers)))]);
  return l;
}

// The number a candidate's first clearing line ends on, when a short look finds one.
// A line, when there is one, comes early (merges are tried first), so the look is kept
// short: proving that none exists costs the most, and most candidates end here.
std::optional<int32_t> QuickGoal(const BoardState& start) {
  Solver::Options o;
  o.stateLimit = kProbeLimit;
  o.solutionCap = 1;
  o.lineOnly = true;
  const Solver::Result quick = Solver::Solve(start, o);
  if (!quick.solvable || quick.finalNumber >= kInvisibleFrom) return std::nullopt;
  return quick.finalNumber;
}

}  // namespace

std::optional<DailyLevel::Date> DailyLevel::Date::Parse(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto digits = [&](size_t from, size_t n, int& out) {
    out = 0;
    for (size_t i = from; i < from + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  Date d;
  if (!digits(0, 4, d.year) || !digits(5, 2, d.month) || !digits(8, 2, d.day)) return std::nullopt;
  if (d.year < 1970 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > MonthDays(d.year, d.month))
    return std::nullopt;
  return d;
}

std::string DailyLevel::Date::Text() const {
  char s[16];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d", year, month, day);
  return s;
}

int64_t DailyLevel::Date::Days() const { return DaysFromCivil(year, month, day); }

DailyLevel::Date DailyLevel::Date::FromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

int DailyLevel::Date::Weekday() const {
  const int64_t w = (Days() + 3) % 7;  // 1970-01-01 was a Thursday
  return static_cast<int>(w < 0 ? w + 7 : w);
}

DailyLevel::Band DailyLevel::BandOf(int weekday) {
  static constexpr Band kBands[7] = {{0.0, 2.0}, {2.0, 3.5}, {3.5, 4.5}, {4.5, 5.5},
                                     {5.5, 6.5}, {6.5, 7.5}, {7.5, 9.5}};
  return kBands[weekday < 0 || weekday > 6 ? 0 : weekday];
}

DailyLevel::Made DailyLevel::Make(const Date& date) {
  Maker maker(date);
  maker.Step();
  return maker.Result();
}

DailyLevel::Maker::Maker(const Date& date)
    : date_(date), mix_(static_cast<uint64_t>(date.Days()) * 0x2545F4914F6CDD1Dull + 0x7E550A) {}

DailyLevel::Maker::~Maker() = default;

// A candidate is judged in steps, cheapest first, and the clock is asked between them: a
// slice overruns its time by one step at most, not by a whole candidate.
struct DailyLevel::Maker::Judged {
  LevelData level;
  int tries = 0;
  int step = 0;
  int32_t goal = 0;
  Solver::Measures measures;
};

bool DailyLevel::Maker::Judge(Judged& c) {
  const int weekday = date_.Weekday();
  const Band band = BandOf(weekday);
  const BoardState start = BoardState::FromLevel(c.level);
  Solver::Options o;
  o.stateLimit = kStateLimit;
  o.solutionCap = 1;
  o.lineOnly = true;
  switch (c.step++) {
    case 0: {
      const std::optional<int32_t> goal = QuickGoal(start);
      if (!goal) return false;
      c.goal = *goal;
      // The look-ahead bounds the measure (the rest adds at most 5): most misses end here.
      const int lookAhead = HumanMeasure::LookAhead(start, kMeasureLimit);
      return lookAhead < band.hi && lookAhead + 5 >= band.lo;
    }
    // A daily clears on its goal alone, and no line of play shows 8.
    case 1: return Solver::ClearsEndingOn(start, 0, c.goal - 1, o) == false;
    case 2: return Solver::ClearsEndingOn(start, c.goal + 1, INT32_MAX, o) == false;
    case 3: {
      o.lineOnly = false;
      const Solver::Result full = Solver::Solve(start, o);
      return full.complete && full.maxNumber < kInvisibleFrom;
    }
    case 4: {
      Solver::Options measure;
      measure.stateLimit = kStateLimit;
      c.measures = Solver::Measure(start, measure);
      return c.measures.complete;
    }
    default: {
      const HumanMeasure h = HumanMeasure::Of(start, c.goal, c.measures, kMeasureLimit);
      c.level.GoalNumber = c.goal;
      c.level.Level = date_.year * 10000 + date_.month * 100 + date_.day;
      // Kept in case no candidate falls in the band: the nearest one found.
      const double miss =
          h.measure < band.lo ? band.lo - h.measure : h.measure >= band.hi ? h.measure - band.hi + 0.01 : 0;
      if (miss < bestMiss_) {
        bestMiss_ = miss;
        best_ = {c.level, h, c.tries};
      }
      if (miss == 0) done_ = true;
      return false;  // judged
    }
  }
}

bool DailyLevel::Maker::Step(const std::function<bool()>& outOfTime) {
  const Shape& shape = kShapes[date_.Weekday()];
  while (!done_) {
    if (!judged_) {
      if (tries_ == kTries) {
        done_ = true;
        break;
      }
      Mix mix(mix_);
      judged_ = std::make_unique<Judged>();
      judged_->level = Candidate(mix, shape);
      judged_->tries = ++tries_;
      mix_ = mix.State();
    }
    if (!Judge(*judged_)) judged_.reset();
    if (!done_ && outOfTime && outOfTime()) break;
  }
  return done_;
}
