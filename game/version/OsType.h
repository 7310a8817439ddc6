#pragma once
#include <string>

// The configuration server's reply: the lowest accepted version of each build.
struct OsType {
  std::string UpdateIOS;  // only written to the log
  std::string UpdateAOS;  // the one the comparison uses
};
