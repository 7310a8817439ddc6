#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/platform/WebRequest.h"

namespace eng {

// Web requests that run in the background of the main thread: starting one returns
// at once, and Poll (called by the runtime once a frame) moves every request on
// without waiting. The desktop build's is CurlWebClient (TLS verified), the web
// build's BrowserWebClient.
class WebClient {
 public:
  virtual ~WebClient() = default;

  static WebClient& Instance();
  static std::unique_ptr<WebClient> MakeDefault();  // the build's own
  // Replaces (and destroys) the current client; pending requests of a destroyed
  // client end as "cancelled". Null: the default comes back on the next Instance().
  static void SetInstance(std::unique_ptr<WebClient> client);

  std::shared_ptr<WebRequest> Get(const std::string& url);
  std::shared_ptr<WebRequest> Get(const std::string& url, const WebRequestOptions& options);
  // Sends json as the body with "Content-Type: application/json".
  std::shared_ptr<WebRequest> PostJson(const std::string& url, std::string json);
  std::shared_ptr<WebRequest> PostJson(const std::string& url, std::string json, const WebRequestOptions& options);

  // What Get and PostJson use when given no options.
  WebRequestOptions& DefaultOptions() { return defaults_; }

  virtual void Poll() = 0;
  virtual size_t Pending() const = 0;  // started and not yet done
  // Every pending request ends as a network error "cancelled".
  virtual void CancelAll() = 0;
  // Its requests go on when the process stops stepping (the browser's): an exit
  // leaves them to finish instead of waiting for them, which would block the very
  // loop that finishes them.
  virtual bool FinishesOnItsOwn() const { return false; }

 protected:
  virtual void Start(std::shared_ptr<WebRequest> request) = 0;

 private:
  WebRequestOptions defaults_;
};

}  // namespace eng
