/*
 * Runs web requests over one curl multi handle. Start wraps each request in a Transfer, sets up
 * its easy handle and adds it to the multi handle and to active_. Poll lets curl move the
 * transfers on, with OnData gathering the bodies, and passes the ended ones to Finish, which
 * settles the request and drops its Transfer. Curl holds raw pointers into the Transfer, so it
 * must stay at one address until Drop has detached its handle.
 */
#include "engine/platform/desktop/CurlWebClient.h"

#include <curl/curl.h>

#include <algorithm>

namespace eng {

struct CurlWebClient::Transfer {
  std::shared_ptr<WebRequest> request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  size_t cap = 0;
  bool keepBody = true;
  bool tooLarge = false;
  bool bodyCut = false;  // the body began and was not wanted: the status is the reply
  char error[CURL_ERROR_SIZE] = {};

  // The header list goes after the handle: curl does not copy it, so it has to outlive the handle
  // that uses it.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

namespace {

constexpr const char* kTooLarge = "response too large";

void GlobalInit() {
  static bool done = false;
  if (!done) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    done = true;
  }
}

}  // namespace

size_t CurlWebClient::OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (!t->keepBody) {
    // The status and headers are in by the first byte of the body.
    t->bodyCut = true;
    return 0;
  }
  // Subtracting from the cap cannot wrap around as adding the sizes could: with a cap of 100 and
  // 90 bytes held, a chunk of 10 fits and one of 11 is refused.
  if (n > t->cap - std::min(t->cap, t->body.size())) {
    t->tooLarge = true;
    return 0;  // a count other than n makes curl stop the transfer
  }
  t->body.append(data, n);
  return n;
}

CurlWebClient::CurlWebClient() {
  GlobalInit();
  multi_ = curl_multi_init();
}

CurlWebClient::~CurlWebClient() {
  // Ends the pending requests and detaches their handles before the multi handle itself is freed.
  CancelAll();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlWebClient::Start(std::shared_ptr<WebRequest> request) {
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  const WebRequestOptions& o = t->request->Options();
  t->cap = o.maxBodyBytes;
  t->keepBody = o.keepBody;
  t->easy = curl_easy_init();
  // The Transfer is not in active_ yet, so returning frees it, and the request is already done
  // when the caller gets it back.
  if (!multi_ || !t->easy) {
    t->request->FailNetwork("cannot start a web request");
    return;
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, t->request->Url().c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, o.followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Tessora");
  // A declared length over the cap fails before any byte is read; the write
  // callback catches bodies that do not declare one.
  if (o.keepBody) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
  if (o.timeoutSeconds > 0) {
    // Curl counts whole milliseconds and takes 0 as no limit, so a timeout of 0.0004 seconds is
    // raised to 1 ms.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(o.timeoutSeconds * 1000.0)));
  }
  for (const std::string& h : o.headers) t->headers = curl_slist_append(t->headers, h.c_str());
  if (t->request->GetMethod() == WebRequest::Method::Post) {
    t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // A redirect keeps the method and the body: by default curl turns a POST answered
    // with 301, 302 or 303 into a GET, and the events would vanish without an error.
    curl_easy_setopt(e, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    // Curl keeps this pointer without copying the body; the Transfer's share of the request keeps
    // the string alive. The explicit size below lets a body contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request->RequestBody().c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request->RequestBody().size()));
  }
  if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    t->request->FailNetwork("cannot start a web request");
    return;
  }
  active_.push_back(std::move(t));
}

void CurlWebClient::Poll() {
  if (!multi_ || active_.empty()) return;
  auto* m = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(m, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    // The result is passed by value because Finish removes the handle, after which msg may no
    // longer be read.
    if (t) Finish(t, static_cast<int>(msg->data.result));
  }
}

void CurlWebClient::Finish(Transfer* t, int result) {
  long code = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
  long redirects = 0;
  curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_COUNT, &redirects);
  const auto rc = static_cast<CURLcode>(result);
  // Both stops made by OnData reach here as a curl write error, so the two flags are tested before
  // rc. An unwanted body thus still ends as a normal reply with its status.
  if (t->bodyCut && code > 0) {
    t->request->Complete(code, "", redirects > 0);
  } else if (t->tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    t->request->FailNetwork(kTooLarge, code);
  } else if (rc != CURLE_OK) {
    t->request->FailNetwork(t->error[0] ? t->error : curl_easy_strerror(rc), code);
  } else {
    t->request->Complete(code, std::move(t->body), redirects > 0);
  }
  Drop(t);
}

void CurlWebClient::Drop(Transfer* t) {
  // The handle must leave the multi handle first, since erasing the Transfer cleans it up; t is
  // dangling afterwards.
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
  auto it = std::find_if(active_.begin(), active_.end(), [t](const auto& p) { return p.get() == t; });
  if (it != active_.end()) active_.erase(it);
}

void CurlWebClient::CancelAll() {
  while (!active_.empty()) {
    Transfer* t = active_.back().get();
    t->request->FailNetwork("cancelled");
    Drop(t);
  }
}

}  // namespace eng
