#include "engine/platform/WebClient.h"

#include "engine/platform/PlatformDefaults.h"

namespace eng {

namespace {
// Never destroyed at exit: OpenSSL cleans up in an exit handler that may run first,
// and closing a TLS connection after it is undefined. SetInstance(nullptr) closes
// everything on purpose while the libraries are still up.
std::unique_ptr<WebClient>& Slot() {
  static auto* client = new std::unique_ptr<WebClient>();
  return *client;
}
}  // namespace

WebClient& WebClient::Instance() {
  auto& c = Slot();
  if (!c) c = MakePlatformWebClient();
  return *c;
}

void WebClient::SetInstance(std::unique_ptr<WebClient> client) { Slot() = std::move(client); }

std::shared_ptr<WebRequest> WebClient::Get(const std::string& url) { return Get(url, defaults_); }

std::shared_ptr<WebRequest> WebClient::Get(const std::string& url, const WebRequestOptions& options) {
  auto r = std::make_shared<WebRequest>(WebRequest::Method::Get, url, std::string(), options);
  Start(r);
  return r;
}

std::shared_ptr<WebRequest> WebClient::PostJson(const std::string& url, std::string json) {
  return PostJson(url, std::move(json), defaults_);
}

std::shared_ptr<WebRequest> WebClient::PostJson(const std::string& url, std::string json,
                                                const WebRequestOptions& options) {
  auto r = std::make_shared<WebRequest>(WebRequest::Method::Post, url, std::move(json), options);
  Start(r);
  return r;
}

}  // namespace eng
