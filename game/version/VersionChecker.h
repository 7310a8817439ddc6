#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Component.h"
#include "engine/time/Co.h"
#include "game/version/OsType.h"

// Asks the configuration server for the lowest accepted app version each time it is
// enabled, and publishes the verdict for the whole game. Put it on an object that
// survives scene loads, so a reply that arrives after its scene is gone still counts.
class VersionChecker : public eng::Component {
 public:
  // A longer reply ends the check as "response too large" before it is read: a real
  // one is well under 100 bytes.
  static constexpr size_t MaxReplyBytes = 8 * 1024;

  static std::string RemoteVersion;  // the whole text of the last reply; "" until then
  static bool VersionOk;             // true until a reply says otherwise
  ::OsType OsType;                   // the last reply that could be read

  // Base address of the configuration server (scheme and host, no path): "https://" and
  // the build's host by default; --config-url replaces it. Empty: no query is sent.
  static const std::string& ConfigBase();
  static void ConfigBase(std::string base);
  static std::string DefaultConfigBase();

  // The query address by the skin type at the moment of reading; empty without a base.
  std::string ServerAddress() const;
  static std::string ServerPath();

  static ::OsType JsonToData(const std::string& jsonData);
  // Each of the first three parts of the app version must be at least the server's;
  // throws eng::PlatformError on a part that is missing or not a decimal integer.
  static bool IsOkResultCompareVersion(const std::string& serverVersion, const std::string& appVersion);

  void OnEnable() override;

 private:
  eng::Co GetVersion();
  // Reads a usable reply and sets the verdict; throws on one that cannot be used.
  void Accept(const std::string& body);
};
