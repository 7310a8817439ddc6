/*
 * Turns a finished Funnel into CSV texts and a single HTML page, and writes them to a folder. The
 * text builders read the Funnel without touching the store, so the same data gives the same
 * output. ReportHtml places two SVG drawings made by Chart, which maps data coordinates into a
 * fixed box and collects shapes and legend apart until Svg joins them. WriteReport calls the
 * builders in turn and stops at the first file that fails.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "server/Report.h"

namespace srv {

namespace {

// Shared by the CSV, the page and the SVG coordinates. snprintf cuts at the buffer's end, so a
// huge value is shortened instead of overrunning it.
std::string Fixed(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// Takes a fraction, not a percentage: 0.256 gives "25.6%".
std::string Percent(double share) { return Fixed(100 * share, 1) + "%"; }

// Escapes both kinds of quote, so the result fits inside a quoted attribute as well as between
// tags. Working character by character keeps the ampersands it adds from being escaped again; the
// bytes of UTF-8 letters pass through unchanged.
std::string Html(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

struct Point {
  double x, y;
};

// A small chart: axes with a few ticks, then lines or dots. Coordinates are the data's;
// the chart maps them into its box.
class Chart {
 public:
  // A range with no width is widened to 1, so the mapping in X and Y never divides by zero. A
  // funnel with level 7 alone gets an axis from 7 to 8.
  Chart(std::string title, std::string xLabel, std::string yLabel, double x0, double x1, double y0, double y1)
      : title_(std::move(title)), xLabel_(std::move(xLabel)), yLabel_(std::move(yLabel)), x0_(x0), x1_(x1 > x0 ? x1 : x0 + 1),
        y0_(y0), y1_(y1 > y0 ? y1 : y0 + 1) {}

  // Points are joined in the order given, so the caller sorts them by x. An empty list leaves no
  // legend entry either. The colour goes into the markup as it is, while the name is escaped in
  // Legend.
  void Line(const std::vector<Point>& pts, const std::string& colour, const std::string& name) {
    if (pts.empty()) return;
    body_ << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.5\" points=\"";
    for (const auto& p : pts) body_ << Fixed(X(p.x), 1) << ',' << Fixed(Y(p.y), 1) << ' ';
    body_ << "\"/>";
    Legend(colour, name);
  }
  void Dots(const std::vector<Point>& pts, const std::string& colour, const std::string& name) {
    for (const auto& p : pts)
      body_ << "<circle cx=\"" << Fixed(X(p.x), 1) << "\" cy=\"" << Fixed(Y(p.y), 1) << "\" r=\"2.5\" fill=\"" << colour << "\"/>";
    Legend(colour, name);
  }
  // Frame and ticks are drawn first, then the shapes, then the legend: SVG paints in document
  // order, so the legend stays readable on top of the data.
  std::string Svg() const {
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kW << "\" height=\"" << kH << "\" viewBox=\"0 0 " << kW << ' '
      << kH << "\" font-family=\"sans-serif\" font-size=\"11\">";
    s << "<text x=\"" << kW / 2 << "\" y=\"16\" text-anchor=\"middle\" font-size=\"13\">" << Html(title_) << "</text>";
    s << "<rect x=\"" << kL << "\" y=\"" << kT << "\" width=\"" << kW - kL - kR << "\" height=\"" << kH - kT - kB
      << "\" fill=\"none\" stroke=\"#888\"/>";
    // Five ticks at the quarters of each axis: a range of 0 to 100 is marked 0, 25, 50, 75 and
    // 100.
    for (int i = 0; i <= 4; ++i) {
      const double xv = x0_ + (x1_ - x0_) * i / 4, yv = y0_ + (y1_ - y0_) * i / 4;
      s << "<text x=\"" << Fixed(X(xv), 1) << "\" y=\"" << kH - kB + 14 << "\" text-anchor=\"middle\">" << Tick(xv) << "</text>";
      s << "<text x=\"" << kL - 4 << "\" y=\"" << Fixed(Y(yv) + 4, 1) << "\" text-anchor=\"end\">" << Tick(yv) << "</text>";
    }
    s << "<text x=\"" << kW / 2 << "\" y=\"" << kH - 6 << "\" text-anchor=\"middle\">" << Html(xLabel_) << "</text>";
    s << "<text transform=\"translate(12," << kH / 2 << ") rotate(-90)\" text-anchor=\"middle\">" << Html(yLabel_) << "</text>";
    s << body_.str() << legend_.str() << "</svg>";
    return s.str();
  }

 private:
  // The margins leave a plot box 496 wide (560 - 52 - 12) and 234 high (300 - 26 - 40). The left
  // and bottom ones hold the tick texts and axis labels, so shrinking them makes those overlap the
  // plot.
  static constexpr int kW = 560, kH = 300, kL = 52, kR = 12, kT = 26, kB = 40;
  // The low end of the range lands at 52 and the high end at 548. Values outside the range are not
  // clipped and would be drawn outside the box.
  double X(double x) const { return kL + (x - x0_) / (x1_ - x0_) * (kW - kL - kR); }
  // SVG's y grows downwards, so the value is subtracted from the bottom edge: the low end lands at
  // 260 and the high end at 26.
  double Y(double y) const { return kH - kB - (y - y0_) / (y1_ - y0_) * (kH - kT - kB); }
  // The tolerance lets a whole number with a tiny rounding error print without decimals; 12.5
  // prints as "12.50".
  static std::string Tick(double v) { return std::fabs(v - std::round(v)) < 1e-9 ? Fixed(v, 0) : Fixed(v, 2); }
  void Legend(const std::string& colour, const std::string& name) {
    // Each call moves the next entry down by 14: the first is at 38, the second at 52.
    const int y = kT + 12 + 14 * legends_++;
    legend_ << "<rect x=\"" << kW - kR - 130 << "\" y=\"" << y - 8 << "\" width=\"10\" height=\"10\" fill=\"" << colour << "\"/>"
            << "<text x=\"" << kW - kR - 116 << "\" y=\"" << y + 1 << "\">" << Html(name) << "</text>";
  }
  std::string title_, xLabel_, yLabel_;
  double x0_, x1_, y0_, y1_;
  std::ostringstream body_, legend_;
  int legends_ = 0;
};

std::string FunnelChart(const Funnel& f) {
  if (f.levels.empty()) return "";
  std::vector<Point> reached, cleared;
  double top = 0;
  for (const auto& l : f.levels) {
    reached.push_back({double(l.level), double(l.players)});
    cleared.push_back({double(l.level), double(l.cleared)});
    top = std::max(top, double(l.players));
  }
  // The x axis runs from the first level to the last, which relies on f.levels being in rising
  // order of level. The y axis starts at 0 and tops out at the largest player count.
  Chart c("Funnel", "level", "players", f.levels.front().level, f.levels.back().level, 0, top);
  c.Line(reached, "#1f77b4", "reached");
  c.Line(cleared, "#2ca02c", "cleared");
  return c.Svg();
}

std::string MeasureChart(const Funnel& f) {
  std::vector<Point> pts;
  // The start values lie beyond real measures, so the first level with a measure replaces both.
  // They never reach the chart, because an empty list returns first.
  double lo = 1e300, hi = -1e300;
  for (const auto& l : f.levels)
    if (l.humanMeasure) {
      pts.push_back({*l.humanMeasure, l.clearShare});
      lo = std::min(lo, *l.humanMeasure);
      hi = std::max(hi, *l.humanMeasure);
    }
  if (pts.empty()) return "";
  // Rounding outwards gives whole-number ends and keeps the outermost dots in the box: measures
  // from 3.2 to 7.6 get an axis from 3 to 8. The y axis is fixed at 0 to 1 because clear share is
  // a fraction.
  Chart c("Clear share against the human measure", "human measure (level tool)", "clear share", std::floor(lo), std::ceil(hi), 0, 1);
  c.Dots(pts, "#d62728", "a level");
  return c.Svg();
}

// An empty text keeps "no value" apart from a real 0, both in the CSV and in the page's cells.
std::string Optional(const std::optional<double>& v, int digits) { return v ? Fixed(*v, digits) : ""; }

void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  // Output is buffered, so a full disk may show only when close flushes it; the stream is tested
  // after that. A failed open sets the same state and ends in the same error.
  out.close();
  if (!out) throw std::runtime_error(p.string() + ": cannot write");
}

}  // namespace

// The header and the row are two separate lists that must keep the same order and count. Shares
// are written as fractions with four decimals, where the page shows percentages.
std::string FunnelCsv(const Funnel& f) {
  std::ostringstream s;
  s << "level,stage,players,cleared,clear_share,median_seconds,attempts,restarts_per_attempt,hints_per_attempt,"
       "undos_per_attempt,skip_share,drop_off,human_measure\n";
  for (const auto& l : f.levels)
    s << l.level << ',' << l.stage << ',' << l.players << ',' << l.cleared << ',' << Fixed(l.clearShare, 4) << ','
      << Optional(l.medianSeconds, 1) << ',' << l.attempts << ',' << Fixed(l.restartsPerAttempt, 4) << ','
      << Fixed(l.hintsPerAttempt, 4) << ',' << Fixed(l.undosPerAttempt, 4) << ',' << Fixed(l.skipShare, 4) << ','
      << Fixed(l.dropShare, 4) << ',' << Optional(l.humanMeasure, 2) << '\n';
  return s.str();
}

std::string DailyCsv(const Funnel& f) {
  std::ostringstream s;
  s << "date,players,cleared,clear_share\n";
  for (const auto& d : f.daily) s << d.date << ',' << d.players << ',' << d.cleared << ',' << Fixed(d.clearShare, 4) << '\n';
  return s.str();
}

std::string StandoutsCsv(const Funnel& f) {
  std::ostringstream s;
  s << "level,what,value,stage_median\n";
  // The reason text needs no quoting, as FindStandouts sets it to one of two fixed texts without a
  // comma. Rows keep its order, the largest excess over the median first.
  for (const auto& o : f.standouts) s << o.level << ',' << o.what << ',' << Fixed(o.value, 4) << ',' << Fixed(o.stageMedian, 4) << '\n';
  return s.str();
}

std::string ReportHtml(const Funnel& f) {
  std::ostringstream s;
  s << "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Tessora funnel</title>"
       "<style>body{font-family:sans-serif;margin:1.5em;color:#222}table{border-collapse:collapse;font-size:13px}"
       "td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}th{background:#f3f3f3}"
       "tr.out td{background:#fde7e7}svg{margin:0.5em 1em 0.5em 0}</style></head><body>";
  s << "<h1>Tessora: the level funnel</h1>";
  // With no table versions there is nothing to show, so the page is closed here; this early return
  // must end the same tags as the full page does.
  if (f.tables.empty()) {
    s << "<p>No attempts stored yet.</p></body></html>";
    return s.str();
  }
  s << "<p>Table version <b>" << Html(f.table) << "</b>.";
  if (f.tables.size() > 1) {
    s << " Other versions: ";
    for (const auto& t : f.tables)
      if (t.version != f.table)
        s << "<a href=\"/?table=" << Html(t.version) << "\">" << Html(t.version) << "</a> (" << t.players << " players) ";
  }
  s << "</p>";
  s << "<h2>Levels that stand out</h2>";
  if (f.standouts.empty()) s << "<p>None: no level's skip share or drop-off is far above its stage's.</p>";
  else {
    s << "<table><tr><th>level</th><th>what</th><th>share</th><th>stage median</th></tr>";
    for (const auto& o : f.standouts)
      s << "<tr><td>" << o.level << "</td><td>" << o.what << "</td><td>" << Percent(o.value) << "</td><td>" << Percent(o.stageMedian)
        << "</td></tr>";
    s << "</table>";
  }
  s << "<div>" << FunnelChart(f) << MeasureChart(f) << "</div>";
  s << "<h2>Per level</h2><table><tr><th>level</th><th>stage</th><th>reached</th><th>cleared</th><th>clear share</th>"
       "<th>median s</th><th>attempts</th><th>restarts/att.</th><th>hints/att.</th><th>undos/att.</th><th>skip share</th>"
       "<th>drop-off</th><th>human measure</th></tr>";
  // A level can stand out for both skip share and drop-off. The set reduces that to one lookup per
  // row, so its row is marked once.
  std::set<int> out;
  for (const auto& o : f.standouts) out.insert(o.level);
  for (const auto& l : f.levels)
    s << "<tr" << (out.count(l.level) ? " class=\"out\"" : "") << "><td>" << l.level << "</td><td>" << l.stage << "</td><td>" << l.players
      << "</td><td>" << l.cleared << "</td><td>" << Percent(l.clearShare) << "</td><td>" << Optional(l.medianSeconds, 1) << "</td><td>"
      << l.attempts << "</td><td>" << Fixed(l.restartsPerAttempt, 2) << "</td><td>" << Fixed(l.hintsPerAttempt, 2) << "</td><td>"
      << Fixed(l.undosPerAttempt, 2) << "</td><td>" << Percent(l.skipShare) << "</td><td>" << Percent(l.dropShare) << "</td><td>"
      << Optional(l.humanMeasure, 2) << "</td></tr>";
  s << "</table>";
  s << "<h2>The daily</h2>";
  // The streak table sits in the else branch, so it appears only when there are daily rows;
  // streaks.csv is written either way.
  if (f.daily.empty()) s << "<p>No daily attempts stored.</p>";
  else {
    s << "<table><tr><th>date</th><th>players</th><th>cleared</th><th>clear share</th></tr>";
    for (const auto& d : f.daily)
      s << "<tr><td>" << Html(d.date) << "</td><td>" << d.players << "</td><td>" << d.cleared << "</td><td>" << Percent(d.clearShare)
        << "</td></tr>";
    s << "</table><h3>Longest streak of daily clears</h3><table><tr><th>days</th><th>players</th></tr>";
    for (const auto& [days, players] : f.streaks) s << "<tr><td>" << days << "</td><td>" << players << "</td></tr>";
    s << "</table>";
  }
  s << "</body></html>";
  return s.str();
}

void WriteReport(const Funnel& f, const std::string& dir) {
  std::error_code ec;
  // An existing folder is not an error here. The error code form is used so that the exception can
  // name the folder in the same style as the other messages.
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::runtime_error(dir + ": cannot make the folder: " + ec.message());
  const std::filesystem::path d(dir);
  // The files are written one after another and replace older ones. If one fails, those before it
  // are already new and those after it are untouched, so a folder can hold a mix of two reports.
  WriteFile(d / "funnel.csv", FunnelCsv(f));
  WriteFile(d / "daily.csv", DailyCsv(f));
  std::ostringstream streaks;
  streaks << "days,players\n";
  for (const auto& [days, players] : f.streaks) streaks << days << ',' << players << '\n';
  WriteFile(d / "streaks.csv", streaks.str());
  WriteFile(d / "standouts.csv", StandoutsCsv(f));
  WriteFile(d / "report.html", ReportHtml(f));
}

}  // namespace srv
