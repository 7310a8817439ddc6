#pragma once
#include <optional>
#include <string>

#include "engine/platform/Json.h"

namespace eng {

// One call handed to an outside service: an analytics event, a social app event, or
// a start-up call (activate, start). Only events go to the dump's event list.
struct ServiceEvent {
  std::string time;      // local clock, "YYYY-MM-DD HH:MM:SS"
  std::string service;   // "analytics", "social", "attribution"
  std::string name;      // event name, or the call's name for a start-up call
  bool isEvent = true;   // false for start-up calls
  std::optional<double> value;  // social: value to sum
  Json::Value parameters;       // social: parameter table; attribution: configuration

  // The journal line and the collector's array element.
  Json::Value ToJson() const;
};

}  // namespace eng
