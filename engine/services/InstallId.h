#pragma once
#include <string>

namespace eng {

// The anonymous id of this install: 32 random hex digits, made on first use and kept in
// "install-id" beside the save in the persistent data folder (the page: its browser
// storage). It names no player, device or account; the studio's server keys records by
// it and their journal number, so a resent record is stored once.
class InstallId {
 public:
  static constexpr const char* FileName = "install-id";
  // The id of the current data folder; made and written the first time. A folder that
  // cannot be written gets an id for this run only (one error line).
  static const std::string& Get();
  static bool Valid(const std::string& id);
};

}  // namespace eng
