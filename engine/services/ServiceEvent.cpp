/*
 * Turns a service call into JSON, choosing key names by its kind and omitting an unset value or
 * null parameters.
 */
#include "engine/services/ServiceEvent.h"

namespace eng {

Json::Value ServiceEvent::ToJson() const {
  Json::Value j = Json::Value::object();
  j["time"] = time;
  j["service"] = service;
  j[isEvent ? "name" : "call"] = name;
  if (value) j["value"] = *value;
  if (!parameters.is_null()) j[isEvent ? "parameters" : "config"] = parameters;
  return j;
}

}  // namespace eng
