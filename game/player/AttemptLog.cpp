#include "game/player/AttemptLog.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"

namespace {

struct Attempt {
  int level = 0;
  std::string daily;
  double since = 0;
  int placements = 0, undos = 0, hints = 0;
};

struct AttemptState {
  std::optional<Attempt> open;
};

[[maybe_unused]] const bool placed = eng::Platform::Place<AttemptState>(eng::Platform::Order::Services);

AttemptState& S() { return eng::Platform::Current().State<AttemptState>(); }

// Game time: the seconds the player saw, the same in every headless run.
double Now() { return eng::Runtime::Exists() ? eng::Runtime::Get().clock().time : 0; }

}  // namespace

void AttemptLog::Begin(int level, const std::string& dailyDate) {
  auto& s = S();
  if (s.open && s.open->level == level && s.open->daily == dailyDate) return;
  // A stage built over an attempt nobody ended: from one level to a later one only a
  // skip taken during a restart's rebuild does that; anything else left the puzzle.
  if (s.open) End(!s.open->daily.empty() || !dailyDate.empty() || level <= s.open->level ? "quit" : "skipped");
  Attempt a;
  a.level = dailyDate.empty() ? level : 0;
  a.daily = dailyDate;
  a.since = Now();
  s.open = a;
}

void AttemptLog::Placed() {
  if (auto& a = S().open) ++a->placements;
}

void AttemptLog::Undone() {
  if (auto& a = S().open) ++a->undos;
}

void AttemptLog::Hinted() {
  if (auto& a = S().open) ++a->hints;
}

void AttemptLog::End(const char* how) {
  auto& s = S();
  if (!s.open) return;
  const Attempt a = *s.open;
  s.open.reset();
  eng::Json::Value detail = eng::Json::Value::object();
  detail["level"] = a.level;
  detail["end"] = how;
  // Tenths of a second: enough for a median, and a stable text.
  detail["seconds"] = std::round(std::max(0.0, Now() - a.since) * 10) / 10;
  detail["placements"] = a.placements;
  detail["undos"] = a.undos;
  detail["hints"] = a.hints;
  if (!a.daily.empty()) detail["daily"] = a.daily;
  eng::Services::Report("attempt", std::move(detail));
}

bool AttemptLog::Open() { return S().open.has_value(); }

void AttemptLog::Reset() { S().open.reset(); }
