#include "engine/platform/web/BrowserWebClient.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace eng {

// How a request ended, as the page's fetch tells it.
enum class Ending { Reply = 0, TooLarge = 1, NoReply = 2, Redirected = 3 };

struct BrowserWebClient::Transfer {
  int id = 0;
  std::shared_ptr<WebRequest> request;
  double startedMs = 0;
  // What the browser said; applied in Poll.
  bool finished = false;
  Ending ending = Ending::NoReply;
  long status = 0;
  std::string body;

  ~Transfer() { Close(); }
  void Close();
};

namespace {

// The transfers the browser may still answer, by id (the page's side holds only the id).
std::map<int, BrowserWebClient::Transfer*>& Open() {
  static auto* open = new std::map<int, BrowserWebClient::Transfer*>();
  return *open;
}
int gNextId = 1;

// The browser's fetch. A post is never redirected: the browser would follow a 302 or 303
// as a GET to wherever it points and report that address's reply as the post's (events
// counted delivered that never arrived), and a 307 would carry the body elsewhere. So a
// redirect is the post's failure, retried as any other. A GET follows redirects as a
// browser does. The body is counted as it comes and the request dropped past the limit.
EM_JS(void, tessora_web_start, (int id, int post, const char* url, const char* headers, const char* body, int bodyLen,
                                double maxBytes), {
  var open = Module.tessoraWeb || (Module.tessoraWeb = {});
  var controller = typeof AbortController === 'function' ? new AbortController() : null;
  var reader = null;
  var stop = function() {
    delete open[id];
    try { if (reader) reader.cancel(); } catch (e) {}
    try { if (controller) controller.abort(); } catch (e) {}
  };
  // 0 a reply, 1 too large, 2 no reply, 3 redirected.
  var finish = function(ending, status, bytes) {
    if (!open[id]) return;
    stop();
    var n = bytes ? bytes.length : 0;
    var at = Module._tessora_web_body(id, n);
    if (n && at) HEAPU8.set(bytes, at);
    Module._tessora_web_done(id, ending, status);
  };
  open[id] = {stop: stop};
  var target = UTF8ToString(url);
  var init = {
    method: post ? 'POST' : 'GET',
    headers: JSON.parse(UTF8ToString(headers)),
    credentials: 'same-origin',
    redirect: post ? 'manual' : 'follow',
    signal: controller ? controller.signal : undefined
  };
  if (post) init.body = HEAPU8.slice(body, body + bodyLen);
  // Started after this call returns, so every ending, a bad address among them, comes later.
  Promise.resolve().then(function() { return fetch(target, init); }).then(function(r) {
    if (!open[id]) return;
    if (r.type === 'opaqueredirect' || (post && r.redirected)) { finish(3, r.status, null); return; }
    var declared = Number(r.headers.get('Content-Length'));
    if (declared > maxBytes) { finish(1, r.status, null); return; }
    if (!r.body || typeof r.body.getReader !== 'function') {
      return r.arrayBuffer().then(function(b) {
        if (b.byteLength > maxBytes) finish(1, r.status, null);
        else finish(0, r.status, new Uint8Array(b));
      });
    }
    reader = r.body.getReader();
    var parts = [], seen = 0;
    var next = function() {
      return reader.read().then(function(x) {
        if (!open[id]) return;
        if (x.done) {
          var all = new Uint8Array(seen), at = 0;
          parts.forEach(function(p) { all.set(p, at); at += p.length; });
          finish(0, r.status, all);
          return;
        }
        seen += x.value.length;
        if (seen > maxBytes) { finish(1, r.status, null); return; }
        parts.push(x.value);
        return next();
      });
    };
    return next();
  }).catch(function() { finish(2, 0, null); });
});

// Forgets a transfer the browser has not answered; it never reports after this.
EM_JS(void, tessora_web_stop, (int id), {
  var t = Module.tessoraWeb && Module.tessoraWeb[id];
  if (t) t.stop();
});

}  // namespace

void BrowserWebClient::Transfer::Close() {
  if (id == 0) return;
  Open().erase(id);
  tessora_web_stop(id);
  id = 0;
}

BrowserWebClient::BrowserWebClient() = default;
BrowserWebClient::~BrowserWebClient() { CancelAll(); }

void BrowserWebClient::Start(std::shared_ptr<WebRequest> request) {
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  const WebRequest& r = *t->request;
  auto headers = nlohmann::json::array();
  for (const std::string& h : r.Options().headers) {
    const size_t colon = h.find(':');
    if (colon == std::string::npos) continue;
    size_t v = colon + 1;
    while (v < h.size() && h[v] == ' ') ++v;
    headers.push_back({h.substr(0, colon), h.substr(v)});
  }
  const bool post = r.GetMethod() == WebRequest::Method::Post;
  if (post) headers.push_back({"Content-Type", "application/json"});
  t->id = gNextId++;
  t->startedMs = emscripten_get_now();
  Open()[t->id] = t.get();
  const std::string headerText = headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  tessora_web_start(t->id, post ? 1 : 0, r.Url().c_str(), headerText.c_str(), r.RequestBody().data(),
                    int(r.RequestBody().size()), double(r.Options().maxBodyBytes));
  active_.push_back(std::move(t));
}

void BrowserWebClient::Poll() {
  const double now = emscripten_get_now();
  for (size_t i = 0; i < active_.size();) {
    Transfer& t = *active_[i];
    const double timeout = t.request->Options().timeoutSeconds;
    if (!t.finished && timeout > 0 && now - t.startedMs >= timeout * 1000.0) {
      t.Close();
      t.request->FailNetwork("timed out");
    } else if (t.finished) {
      t.Close();
      switch (t.ending) {
        case Ending::Reply: t.request->Complete(t.status, std::move(t.body)); break;
        case Ending::TooLarge: t.request->FailNetwork("response too large", t.status); break;
        case Ending::Redirected:
          t.request->FailNetwork("redirected: a post is delivered to its own address only", t.status);
          break;
        // No reply the page may read: no connection, refused, or a server on another
        // origin that does not allow this page.
        case Ending::NoReply:
          t.request->FailNetwork("no reply from the server (no connection, or no cross-origin permission)");
          break;
      }
    } else {
      ++i;
      continue;
    }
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

// The page's fetch hands over a reply: first room for its body, then how it ended.
extern "C" EMSCRIPTEN_KEEPALIVE char* tessora_web_body(int id, int bytes) {
  const auto at = eng::Open().find(id);
  if (at == eng::Open().end() || bytes <= 0) return nullptr;
  at->second->body.resize(size_t(bytes));
  return at->second->body.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE void tessora_web_done(int id, int ending, int status) {
  const auto at = eng::Open().find(id);
  if (at == eng::Open().end() || at->second->finished) return;
  eng::BrowserWebClient::Transfer& t = *at->second;
  t.finished = true;
  t.ending = static_cast<eng::Ending>(ending);
  t.status = status;
}
