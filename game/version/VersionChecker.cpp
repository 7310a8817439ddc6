/*
 * Fetches the lowest accepted app version and turns it into one static verdict, VersionOk.
 * Enabling the component starts the GetVersion coroutine, which waits frame by frame for the
 * request and passes a good reply to Accept. Accept parses the reply, compares it with the
 * installed version and has the prompts show the result. A skipped check, a failed request or an
 * unusable reply leaves the verdict as it was.
 */
#include "game/version/VersionChecker.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformError.h"
#include "engine/platform/WebClient.h"
#include "game/player/GameType.h"
#include "game/version/ConfigHost.h"
#include "game/version/VersionUpdatePanel.h"

std::string VersionChecker::RemoteVersion;
bool VersionChecker::VersionOk = true;
// The variable exists only to run the registration during static initialisation. RemoteVersion is
// defined above it in the same file, so it is already constructed by then.
[[maybe_unused]] static const bool remoteVersionRegistered =
    eng::Platform::RegisterClassWide(VersionChecker::RemoteVersion, std::string());
[[maybe_unused]] static const bool versionOkRegistered = eng::Platform::RegisterClassWide(VersionChecker::VersionOk, true);

namespace {

// A function-local static is built on the first call, so the base is ready even for a caller that
// runs during static initialisation.
std::string& Base() {
  static std::string base = VersionChecker::DefaultConfigBase();
  return base;
}

// Empty parts are kept: "1..2" gives "1", "" and "2", so VersionPart meets the gap and throws
// instead of taking 2 for the second part.
std::vector<std::string> SplitDots(const std::string& s) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t dot = s.find('.', from);
    parts.push_back(s.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    if (dot == std::string::npos) return parts;
    from = dot + 1;
  }
}

// Part k as a 32-bit decimal integer, with an optional sign and nothing else around it.
int32_t VersionPart(const std::vector<std::string>& parts, size_t k, const std::string& whole) {
  if (k >= parts.size())
    throw eng::PlatformError("version " + eng::Log::Quoted(whole) + " has no part " + std::to_string(k + 1));
  const std::string& p = parts[k];
  const char* first = p.data();
  const char* last = p.data() + p.size();
  // One sign at most: from_chars takes a '-' itself, so '+' is skipped only before a digit.
  if (last - first > 1 && *first == '+' && first[1] >= '0' && first[1] <= '9') ++first;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(first, last, value);
  // from_chars stops at the first character it cannot use and still reports success, so "3b" is
  // caught only by `end != last`. A number too large for 32 bits, such as 2147483648, is caught by
  // `ec`.
  if (first == last || ec != std::errc() || end != last)
    throw eng::PlatformError("version " + eng::Log::Quoted(whole) + ": part " + eng::Log::Quoted(p) + " is not an integer");
  return value;
}

// A version as the log shows it: a plain one (digits and dots) as it stands, anything
// else quoted, escaped and cut, so a hostile reply can neither forge a line nor flood.
std::string Shown(const std::string& version) {
  // An empty text counts as plain, so a reply without UpdateIOS leaves a blank in the log line.
  const bool plain = version.size() <= 40 && version.find_first_not_of("0123456789.") == std::string::npos;
  return plain ? version : eng::Log::Quoted(version);
}

}  // namespace

const std::string& VersionChecker::ConfigBase() { return Base(); }

// Trailing slashes are dropped because ServerPath starts with one. A base made only of slashes
// becomes empty, which turns the query off.
void VersionChecker::ConfigBase(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  Base() = std::move(base);
}

std::string VersionChecker::DefaultConfigBase() {
  const std::string host = TESSORA_CONFIG_HOST;
  return host.empty() ? std::string() : "https://" + host;
}

std::string VersionChecker::ServerPath() {
  return GameType::GameSkinType == GameSkinType::TypeB ? "/api/ExConfig/tessora2" : "/api/ExConfig/tessora";
}

std::string VersionChecker::ServerAddress() const {
  const std::string& base = ConfigBase();
  return base.empty() ? std::string() : base + ServerPath();
}

::OsType VersionChecker::JsonToData(const std::string& jsonData) {
  const eng::Json::Plain v = eng::Json::ParseOutsideObject(jsonData);
  ::OsType out;
  // UpdateAOS is required because the comparison rests on it; UpdateIOS may be missing or of
  // another type and then stays empty.
  const auto aos = v.find("UpdateAOS");
  if (aos == v.end() || !aos->is_string()) throw eng::PlatformError("the reply has no UpdateAOS text");
  out.UpdateAOS = aos->get<std::string>();
  if (const auto ios = v.find("UpdateIOS"); ios != v.end() && ios->is_string()) out.UpdateIOS = ios->get<std::string>();
  return out;
}

bool VersionChecker::IsOkResultCompareVersion(const std::string& serverVersion, const std::string& appVersion) {
  const auto server = SplitDots(serverVersion);
  const auto app = SplitDots(appVersion);
  // Parts compare as numbers, not as text: app 1.10.0 passes against server 1.9.0, since 10 is at
  // least 9. The first part that is too low ends the loop, so later parts are then not parsed and
  // cannot throw. A fourth part is ignored.
  for (size_t k = 0; k < 3; ++k) {
    const int32_t s = VersionPart(server, k, serverVersion);
    const int32_t a = VersionPart(app, k, appVersion);
    if (s > a) return false;
  }
  return true;
}

void VersionChecker::OnEnable() { StartCoroutine(GetVersion()); }

eng::Co VersionChecker::GetVersion() {
  // Read once before the first wait, so a later change of base or skin does not touch a query
  // under way.
  const std::string address = ServerAddress();
  if (address.empty()) {
    eng::Log::Info("version check skipped: no configuration server");
    co_return;
  }
  eng::WebRequestOptions options = eng::WebClient::Instance().DefaultOptions();
  options.maxBodyBytes = MaxReplyBytes;
  const std::shared_ptr<eng::WebRequest> request = eng::WebClient::Instance().Get(address, options);
  while (!request->Done()) co_await eng::nextFrame();
  if (request->IsNetworkError() || request->IsHttpError()) {
    eng::Log::Error("version check: " + request->Error());
    co_return;
  }
  try {
    Accept(request->Text());
  } catch (const std::exception& e) {
    // An unusable reply: one error line, and the verdict stays as it was.
    eng::Log::Error(std::string("version check: unusable reply: ") + e.what());
  }
}

void VersionChecker::Accept(const std::string& body) {
  // Stored before parsing, so RemoteVersion holds the text of an unusable reply too, while OsType
  // keeps the last one that parsed.
  RemoteVersion = body;
  OsType = JsonToData(RemoteVersion);
  const std::string& app = eng::Device::AppVersion();
  eng::Log::Info("안드 서버 버젼 " + Shown(OsType.UpdateAOS) + ", ios서버 버젼 버젼 " + Shown(OsType.UpdateIOS) +
                 " 어플 버젼 " + Shown(app));
  // Assigned only after the comparison returns: a malformed part throws first, which keeps the old
  // verdict and skips the call to the prompts.
  VersionOk = IsOkResultCompareVersion(OsType.UpdateAOS, app);
  eng::Log::Info(VersionOk ? "True" : "False");
  // A prompt that has already started shows the new verdict too, during the boot fade.
  VersionUpdatePanel::ShowVerdictOnAll();
}
