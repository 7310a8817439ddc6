#pragma once
#include <memory>
#include <vector>

#include "engine/platform/WebClient.h"

namespace eng {

// libcurl's multi interface, driven only from Poll: no thread of ours, no waiting.
// Only http and https are followed (up to 5 redirects, a POST staying a POST with its
// body, unless the request's options say not to follow); peer and host are verified.
class CurlWebClient : public WebClient {
 public:
  CurlWebClient();
  ~CurlWebClient() override;
  CurlWebClient(const CurlWebClient&) = delete;
  CurlWebClient& operator=(const CurlWebClient&) = delete;

  void Poll() override;
  size_t Pending() const override { return active_.size(); }
  void CancelAll() override;

 protected:
  void Start(std::shared_ptr<WebRequest> request) override;

 private:
  struct Transfer;
  static size_t OnData(char* data, size_t size, size_t count, void* user);
  void Finish(Transfer* t, int result);
  void Drop(Transfer* t);

  void* multi_ = nullptr;  // CURLM*
  std::vector<std::unique_ptr<Transfer>> active_;
};

}  // namespace eng
