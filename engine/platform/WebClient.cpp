/*
 * Builds each web request, hands it to the client's Start and returns it as a shared pointer,
 * which the caller keeps to watch Done(). The current client itself is kept by Platform.
 */
#include "engine/platform/WebClient.h"

#include "engine/platform/Platform.h"

namespace eng {

WebClient& WebClient::Instance() { return Platform::Current().Instance<WebClient>(); }
[[maybe_unused]] static const bool placed = Platform::PlaceInstance<WebClient>(Platform::Order::WebClient);

void WebClient::SetInstance(std::unique_ptr<WebClient> client) { Platform::Current().SetInstance(std::move(client)); }

// defaults_ is copied into the request here, so changing DefaultOptions() later leaves started
// requests as they were.
std::shared_ptr<WebRequest> WebClient::Get(const std::string& url) { return Get(url, defaults_); }

std::shared_ptr<WebRequest> WebClient::Get(const std::string& url, const WebRequestOptions& options) {
  auto r = std::make_shared<WebRequest>(WebRequest::Method::Get, url, std::string(), options);
  // Start may fail the request at once, so r can already be Done on return.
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
