#pragma once
#include <string>
#include <string_view>

// The level table's version as the studio's server sees it: the first 16 hex digits of
// the SHA-256 of LevelDesign.csv's bytes, so players of one table are counted together
// and a changed table starts a funnel of its own.
class TableVersion {
 public:
  static std::string Of(std::string_view tableText);
  // Of the table in the resources; empty when it cannot be read.
  static std::string OfResources();
};
