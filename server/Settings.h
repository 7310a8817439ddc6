#pragma once
#include <map>
#include <string>
#include <vector>

#include "server/BatchLimits.h"

namespace srv {

// The lowest accepted app versions the version check answers with.
struct VersionReply {
  std::string updateAos = "1.0.0";
  std::string updateIos = "1.0.0";
};

struct Settings {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port (tests)
  size_t threads = 8;
  // Page origins allowed to post events and ask the version check ("http://host:port").
  std::vector<std::string> origins;
  // By configuration path: "/api/ExConfig/tessora" (skin A) and ".../tessora2" (skin B).
  std::map<std::string, VersionReply> versions = {{"/api/ExConfig/tessora", {}}, {"/api/ExConfig/tessora2", {}}};
  BatchLimits limits;
  double ratePerSecond = 20;  // records per install
  double rateBurst = 1000;
  int readTimeoutSeconds = 5;
  int writeTimeoutSeconds = 5;
  // Where the report page finds the level tool's measures (`tessora-levels check --json`).
  std::string levelsJson;
  int stageSize = 20;
};

// Reads a settings file: {"versions": {"/api/ExConfig/tessora": {"UpdateAOS": "1.2.0",
// "UpdateIOS": "1.2.0"}, ...}, "origins": [...]}. Throws std::runtime_error naming the
// file and the member at fault.
void ReadSettingsFile(const std::string& path, Settings& s);

}  // namespace srv
