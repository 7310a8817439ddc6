/*
 * Holds a request's inputs and turns its outcome into the final state: whichever of Complete and
 * FailNetwork runs first sets done_, and later calls change nothing.
 */
#include "engine/platform/WebRequest.h"

#include "engine/platform/Log.h"

namespace eng {

WebRequest::WebRequest(Method method, std::string url, std::string body, WebRequestOptions options)
    : method_(method), url_(std::move(url)), requestBody_(std::move(body)), options_(std::move(options)) {}

void WebRequest::Complete(long responseCode, std::string body, bool redirected) {
  if (done_) return;
  done_ = true;
  responseCode_ = responseCode;
  redirected_ = redirected;
  text_ = std::move(body);
  // A 404 gives the error "HTTP error 404" and still keeps its body in text_; a 302 that was not
  // followed counts as success.
  if (responseCode >= 400) {
    httpError_ = true;
    error_ = "HTTP error " + std::to_string(responseCode);
  }
}

void WebRequest::FailNetwork(std::string error, long responseCode) {
  if (done_) return;
  done_ = true;
  networkError_ = true;
  responseCode_ = responseCode;
  // A library's text may carry the server's words (a certificate's name): callers log it.
  error_ = error.empty() ? "network error" : Log::Escaped(error, 200);
}

}  // namespace eng
