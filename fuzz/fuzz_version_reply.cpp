// The configuration server's reply and the version comparison over any text.
// Properties: the reply either reads as a record or fails with PlatformError (nothing
// else); a comparison gives a bool or a PlatformError, never anything else, and agrees
// with a plain reading of the rule: part by part over the first three, server part
// first, false at the first greater server part, an error at the first part reached
// that is missing or not a 32-bit decimal integer (an optional sign, digits, nothing
// around them). A readable version is accepted against itself.
//
// The input is tried as a whole reply (its "UpdateIOS" text then serves as a second app
// version), and as "server version \n app version". Every error text is fit for a log
// line: short, no control bytes, whatever the input. Seeds past 4 KiB (the checker takes
// up to VersionChecker::MaxReplyBytes) lift libFuzzer's default input length with them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/PlatformError.h"
#include "fuzz/Check.h"
#include "game/version/VersionChecker.h"

namespace {

// nullopt: not a 32-bit decimal integer.
std::optional<int64_t> Part(const std::string& p) {
  size_t i = 0;
  if (i < p.size() && (p[i] == '+' || p[i] == '-')) ++i;
  if (i == p.size()) return std::nullopt;
  int64_t v = 0;
  for (size_t j = i; j < p.size(); ++j) {
    if (p[j] < '0' || p[j] > '9') return std::nullopt;
    v = v * 10 + (p[j] - '0');
    if (v > int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (p[0] == '-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return v;
}

std::vector<std::string> Parts(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '.') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// The rule as written: nullopt for an error.
std::optional<bool> Expected(const std::string& server, const std::string& app) {
  const auto sp = Parts(server), ap = Parts(app);
  for (size_t k = 0; k < 3; ++k) {
    if (k >= sp.size()) return std::nullopt;
    const auto s = Part(sp[k]);
    if (!s) return std::nullopt;
    if (k >= ap.size()) return std::nullopt;
    const auto a = Part(ap[k]);
    if (!a) return std::nullopt;
    if (*s > *a) return false;
  }
  return true;
}

std::string Shown(const std::string& s) {
  std::string out;
  for (char c : s.substr(0, 60)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  return "\"" + out + "\"";
}

// An error quotes at most two outside texts, each cut at 40 bytes of which any may take
// four when escaped ("\xFF"): a line of a few hundred bytes at most, whatever the input.
void LogSafe(const std::string& error) {
  FUZZ_CHECK(error.size() < 400, "an error text of " + std::to_string(error.size()) + " bytes");
  for (const char ch : error) {
    const auto c = static_cast<unsigned char>(ch);
    FUZZ_CHECK(c >= 0x20 && c != 0x7f, "a control byte in an error text: " + Shown(error));
  }
}

void Compare(const std::string& server, const std::string& app) {
  std::optional<bool> got;
  try {
    got = VersionChecker::IsOkResultCompareVersion(server, app);
  } catch (const eng::PlatformError& e) {
    LogSafe(e.what());
  }
  const std::optional<bool> want = Expected(server, app);
  const auto text = [](std::optional<bool> v) { return v ? (*v ? "true" : "false") : "an error"; };
  FUZZ_CHECK(got == want, "server " + Shown(server) + " app " + Shown(app) + ": " + text(got) + ", the rule gives " +
                              text(want));
  if (Expected(server, server)) FUZZ_CHECK(*Expected(server, server), "a version not accepted against itself");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::Quiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::optional<OsType> reply;
  try {
    reply = VersionChecker::JsonToData(text);
  } catch (const eng::PlatformError& e) {
    LogSafe(e.what());
  }
  if (reply) {
    Compare(reply->UpdateAOS, "1.0.0");
    Compare(reply->UpdateAOS, reply->UpdateIOS);
    Compare(reply->UpdateAOS, reply->UpdateAOS);
  }

  const size_t nl = text.find('\n');
  if (nl != std::string::npos) Compare(text.substr(0, nl), text.substr(nl + 1));
  eng::Log::Take();
  return 0;
}
