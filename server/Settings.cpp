/*
 * Overlays a JSON file on settings the caller has already filled. Members absent from the file
 * keep their values, "versions" replaces the whole map, and "origins" adds to the list.
 */
#include "server/Settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace srv {

// Writes into s as it goes, so after a throw s may hold part of the file.
void ReadSettingsFile(const std::string& path, Settings& s) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot read");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON comes back as a discarded value, so the error below can name the
  // file.
  const auto v = nlohmann::json::parse(text.str(), nullptr, false);
  if (v.is_discarded() || !v.is_object()) throw std::runtime_error(path + ": not a JSON object");
  auto fail = [&](const std::string& what) { throw std::runtime_error(path + ": " + what); };
  if (v.contains("versions")) {
    if (!v["versions"].is_object()) fail("versions: not an object");
    s.versions.clear();
    for (const auto& [p, r] : v["versions"].items()) {
      if (p.empty() || p[0] != '/') fail("versions: " + p + ": not a path");
      if (!r.is_object() || !r.contains("UpdateAOS") || !r["UpdateAOS"].is_string())
        fail("versions: " + p + ": needs an UpdateAOS text");
      VersionReply reply;
      reply.updateAos = r["UpdateAOS"].get<std::string>();
      // UpdateAOS alone set to "1.2.0" gives both replies "1.2.0".
      reply.updateIos = r.contains("UpdateIOS") && r["UpdateIOS"].is_string() ? r["UpdateIOS"].get<std::string>() : reply.updateAos;
      s.versions[p] = reply;
    }
  }
  if (v.contains("origins")) {
    if (!v["origins"].is_array()) fail("origins: not an array");
    for (const auto& o : v["origins"]) {
      if (!o.is_string()) fail("origins: not all texts");
      s.origins.push_back(o.get<std::string>());
    }
  }
}

}  // namespace srv
