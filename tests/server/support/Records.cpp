/*
 * Builds test records from a few arguments, with a fixed time so that equal calls give equal
 * records. AttemptRecord takes its base from Event and adds the attempt as a field, so its body
 * stays the JSON that Event wrote.
 */
#include <cstdio>
#include <nlohmann/json.hpp>

#include "support/TestDatabase.h"

namespace srvtest {

srv::Record Event(const std::string& install, int64_t seq, const std::string& name, const std::string& table) {
  srv::Record r;
  r.install = install;
  r.seq = seq;
  r.table = table;
  r.time = "2026-03-01 12:00:00";
  r.service = "analytics";
  r.name = name;
  r.body = nlohmann::json{{"install", install}, {"seq", seq}, {"table", table}, {"time", r.time}, {"service", "analytics"}, {"name", name}}.dump();
  return r;
}

srv::Record AttemptRecord(const std::string& install, int64_t seq, int level, const std::string& end, double seconds, int hints,
                          int undos, const std::string& daily, const std::string& table) {
  srv::Record r = Event(install, seq, "attempt", table);
  r.service = "game";
  srv::Attempt a;
  a.level = level;
  a.end = end;
  a.seconds = seconds;
  a.placements = 3;
  a.hints = hints;
  a.undos = undos;
  a.daily = daily;
  r.attempt = a;
  return r;
}

std::string Install(int n) {
  char text[40];
  // Pads to 32 lowercase hex digits: 10 gives 31 zeros and then an a.
  std::snprintf(text, sizeof text, "%032x", n);
  return text;
}

}  // namespace srvtest
