#pragma once
#include <memory>
#include <vector>

#include "engine/platform/WebClient.h"

namespace eng {

// Requests through the browser's fetch. The browser answers between frames; what it
// says is kept and handed to the request in Poll, as the desktop client does. The size
// limit and the timeout are enforced here, so the errors read as on the desktop
// ("response too large", "timed out", "cancelled"). A post answered with a redirect has
// failed: it is never followed. The browser only lets a page read a reply from another
// origin when that server allows it (Access-Control-Allow-Origin), and refuses headers
// it keeps for itself.
class BrowserWebClient : public WebClient {
 public:
  struct Transfer;  // one request in flight; the browser's callbacks reach it

  BrowserWebClient();
  ~BrowserWebClient() override;
  BrowserWebClient(const BrowserWebClient&) = delete;
  BrowserWebClient& operator=(const BrowserWebClient&) = delete;

  void Poll() override;
  size_t Pending() const override { return active_.size(); }
  void CancelAll() override;
  bool FinishesOnItsOwn() const override { return true; }

 protected:
  void Start(std::shared_ptr<WebRequest> request) override;

 private:
  std::vector<std::unique_ptr<Transfer>> active_;
};

}  // namespace eng
