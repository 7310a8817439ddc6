#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

struct WebRequestOptions {
  // Whole request, connecting included; 0 or less waits as long as the server lets it.
  double timeoutSeconds = 30;
  // A longer body ends the request with the error "response too large".
  size_t maxBodyBytes = size_t{1} << 20;
  // False: a redirect is not followed; its 3xx reply is the request's reply.
  bool followRedirects = true;
  // False: the reply is judged by its status alone and its body is not read (Text()
  // stays empty), so no body, of any size, can fail the request.
  bool keepBody = true;
  std::vector<std::string> headers;  // "Name: value"
};

// One web request, shared between the caller and the client. The client fills it in
// during WebClient::Poll; the caller reads it once Done() is true.
class WebRequest {
 public:
  enum class Method { Get, Post };

  WebRequest(Method method, std::string url, std::string body, WebRequestOptions options);

  Method GetMethod() const { return method_; }
  const std::string& Url() const { return url_; }
  const std::string& RequestBody() const { return requestBody_; }
  const WebRequestOptions& Options() const { return options_; }

  bool Done() const { return done_; }
  // No complete reply: no connection, timed out, cancelled, reply too large...
  bool IsNetworkError() const { return networkError_; }
  // A reply whose status is 400 or more.
  bool IsHttpError() const { return httpError_; }
  bool Failed() const { return networkError_ || httpError_; }
  long ResponseCode() const { return responseCode_; }  // 0 when there was no reply
  const std::string& Error() const { return error_; }  // empty on success
  const std::string& Text() const { return text_; }    // the body, also of an error status
  // The reply came from another address than Url(): the client followed a redirect.
  bool Redirected() const { return redirected_; }

  // For the clients: the reply arrived (any status) / no usable reply.
  void Complete(long responseCode, std::string body, bool redirected = false);
  void FailNetwork(std::string error, long responseCode = 0);

 private:
  Method method_;
  std::string url_;
  std::string requestBody_;
  WebRequestOptions options_;
  bool done_ = false;
  bool networkError_ = false;
  bool httpError_ = false;
  bool redirected_ = false;
  long responseCode_ = 0;
  std::string error_;
  std::string text_;
};

}  // namespace eng
