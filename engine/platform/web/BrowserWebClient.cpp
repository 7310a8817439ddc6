/*
 * Runs web requests through emscripten's fetch in two stages. Start launches the fetch and keeps a
 * Transfer in active_, where the callbacks OnDone and OnProgress only note the outcome. Poll then
 * turns that note, or a timeout, into Complete or FailNetwork and removes the Transfer, so a reply
 * reaches the caller's request during Poll and not inside a browser callback.
 */
#include "engine/platform/web/BrowserWebClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace eng {

struct BrowserWebClient::Transfer {
  std::shared_ptr<WebRequest> request;
  emscripten_fetch_t* fetch = nullptr;
  std::vector<std::string> headerText;
  std::vector<const char*> headers;  // name, value, ..., null
  double startedMs = 0;
  // What the browser said; applied in Poll.
  bool finished = false;
  bool tooLarge = false;
  long status = 0;
  std::string body;

  ~Transfer() { Close(); }
  void Close() {
    if (!fetch) return;
    emscripten_fetch_t* f = fetch;
    fetch = nullptr;  // an abort reports through onerror; this tells it to stay quiet
    emscripten_fetch_close(f);
  }
};

namespace {

constexpr const char* kTooLarge = "response too large";

BrowserWebClient::Transfer* Of(emscripten_fetch_t* f) { return static_cast<BrowserWebClient::Transfer*>(f->userData); }

void OnDone(emscripten_fetch_t* f) {
  auto* t = Of(f);
  // After Close, fetch is null and no longer equals f, so callbacks from an abort are dropped.
  // Once finished is set, the first outcome stands.
  if (!t || t->fetch != f || t->finished) return;
  t->finished = true;
  t->status = f->status;
  const size_t n = size_t(f->numBytes);
  if (n > t->request->Options().maxBodyBytes) t->tooLarge = true;
  else if (f->data && n > 0) t->body.assign(f->data, n);
}

void OnProgress(emscripten_fetch_t* f) {
  auto* t = Of(f);
  if (!t || t->fetch != f || t->finished) return;
  const uint64_t cap = t->request->Options().maxBodyBytes;
  // A declared length over the cap fails before the body is read.
  if (f->totalBytes > cap || f->dataOffset + f->numBytes > cap) {
    // Only marked here; the next Poll closes the fetch and fails the request.
    t->finished = true;
    t->tooLarge = true;
  }
}

}  // namespace

BrowserWebClient::BrowserWebClient() = default;
BrowserWebClient::~BrowserWebClient() { CancelAll(); }

void BrowserWebClient::Start(std::shared_ptr<WebRequest> request) {
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  const WebRequest& r = *t->request;
  for (const std::string& h : r.Options().headers) {
    // "X-Id: 7" becomes the pair "X-Id" and "7"; a header without a colon is left out.
    const size_t colon = h.find(':');
    if (colon == std::string::npos) continue;
    size_t v = colon + 1;
    while (v < h.size() && h[v] == ' ') ++v;
    t->headerText.push_back(h.substr(0, colon));
    t->headerText.push_back(h.substr(v));
  }
  if (r.GetMethod() == WebRequest::Method::Post) {
    t->headerText.push_back("Content-Type");
    t->headerText.push_back("application/json");
  }
  // Pointers are taken only once headerText is complete, since a growing vector moves its strings
  // and would leave them dangling.
  for (const std::string& s : t->headerText) t->headers.push_back(s.c_str());
  t->headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, r.GetMethod() == WebRequest::Method::Post ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = OnDone;
  // An error status such as 404 comes through onerror, yet it is a reply with a body, so both
  // paths share OnDone.
  attr.onerror = OnDone;
  attr.onprogress = OnProgress;
  attr.requestHeaders = t->headers.data();
  attr.userData = t.get();
  if (r.GetMethod() == WebRequest::Method::Post) {
    // The body is passed by pointer and stays alive through the Transfer's share of the request.
    attr.requestData = r.RequestBody().data();
    attr.requestDataSize = r.RequestBody().size();
  }
  t->startedMs = emscripten_get_now();
  t->fetch = emscripten_fetch(&attr, r.Url().c_str());
  if (!t->fetch) {
    t->request->FailNetwork("cannot start a web request");
    return;
  }
  active_.push_back(std::move(t));
}

void BrowserWebClient::Poll() {
  const double now = emscripten_get_now();
  for (size_t i = 0; i < active_.size();) {
    Transfer& t = *active_[i];
    const double timeout = t.request->Options().timeoutSeconds;
    // A reply that finished before this Poll beats the deadline. With 30 s, an unfinished one ends
    // at the first Poll 30000 ms or more after startedMs.
    if (!t.finished && timeout > 0 && now - t.startedMs >= timeout * 1000.0) {
      t.Close();
      t.request->FailNetwork("timed out");
    } else if (t.finished) {
      t.Close();
      if (t.tooLarge) t.request->FailNetwork(kTooLarge, t.status);
      // Status 0: no reply the page may read (no connection, refused, or a server on
      // another origin that does not allow this page).
      else if (t.status == 0) t.request->FailNetwork("no reply from the server (no connection, or no cross-origin permission)");
      else t.request->Complete(t.status, std::move(t.body));
    } else {
      ++i;
      continue;
    }
    // Erasing moves the next transfer into slot i, so i advances only past those kept.
    active_.erase(active_.begin() + long(i));
  }
}

void BrowserWebClient::CancelAll() {
  while (!active_.empty()) {
    active_.back()->Close();
    active_.back()->request->FailNetwork("cancelled");
    active_.pop_back();
  }
}

}  // namespace eng
