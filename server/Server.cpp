/*
 * Answers HTTP requests from the store and the report, with httplib doing the listening and
 * threading. The constructor registers the handlers before a socket exists; then Bind and Run
 * serve, or Start does both with Run on a second thread. A request passes the origin check, then
 * its route; the error handler fills in refusals that have no body, and the logger sees the
 * finished reply. A posted batch is parsed, charged to the rate limiter and then stored, and a
 * failure at one step ends it there. Handlers on different workers share settings_, store_ and
 * limiter_.
 */
#include "server/Server.h"

#include <httplib.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>

#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/BatchReader.h"
#include "server/LogText.h"
#include "server/Report.h"
#include "server/Store.h"

namespace srv {

namespace {

// The library listens with a backlog of 5: a burst of new connections (many players
// starting together, a balancer's pool) would have its connects dropped and retried a
// second later. Listening again on the bound socket raises the backlog.
class HttpServer : public httplib::Server {
 public:
  void RaiseBacklog() { ::listen(svr_sock_, 1024); }
};

// Uses gmtime_r because handlers run on several workers and gmtime would share one static buffer.
// The fixed-width text, largest unit first, sorts in time order, which MAX(received) in the
// queries relies on.
std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

void Reply(httplib::Response& res, int status, const std::string& line) {
  res.status = status;
  res.set_content(line + "\n", "text/plain; charset=utf-8");
}

// With no newline, find gives npos and substr returns the whole body.
std::string FirstLine(const std::string& body) { return body.substr(0, body.find('\n')); }

}  // namespace

// Members are initialised in their declared order, so limiter_ reads settings_ after the move has
// filled it. The store is held by reference and must outlive the server.
Server::Server(Settings settings, Store& store)
    : settings_(std::move(settings)),
      store_(store),
      limiter_(settings_.ratePerSecond, settings_.rateBurst),
      http_(std::make_unique<HttpServer>()) {
  Routes();
}

// A std::thread destroyed while joinable ends the process, and the thread uses http_, so it has to
// be joined before the members go.
Server::~Server() { Stop(); }

void Server::Routes() {
  httplib::Server& h = *http_;
  const size_t threads = std::max<size_t>(1, settings_.threads);
  // httplib takes ownership of the returned pool. The count is captured by value because the
  // factory runs after Routes has returned.
  h.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Bodies past the bound are refused from their Content-Length, before they are read.
  h.set_payload_max_length(settings_.limits.maxBytes);
  // A client that trickles its request is cut off, so it holds a worker only so long.
  h.set_read_timeout(settings_.readTimeoutSeconds, 0);
  h.set_write_timeout(settings_.writeTimeoutSeconds, 0);
  // An idle kept-alive connection occupies a pool thread, so a short wait frees it for other
  // clients.
  h.set_keep_alive_timeout(2);
  // A reply goes out whole at once, not held back for the client's acknowledgement.
  h.set_tcp_nodelay(true);

  // One line per refused request, outside text escaped.
  h.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    if (res.status < 400) return;
    spdlog::warn("{} {} from {}: {} {}", Escaped(req.method, 16), Escaped(req.path, 80), Escaped(req.remote_addr, 64),
                 res.status, Escaped(FirstLine(res.body), 200));
  });
  h.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      // An exception_ptr can only be examined by rethrowing it; something not derived from
      // std::exception leaves the text "unknown".
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    Reply(res, 500, "internal error: " + Escaped(what, 200));
  });
  h.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib calls this for error replies from the routes too, so a reason already written, such
    // as a 400 from /events, must be kept.
    if (!res.body.empty()) return;
    if (res.status == 404) Reply(res, 404, "no such path");
    else if (res.status == 413) Reply(res, 413, "body too large");
    else Reply(res, res.status, "refused");
  });

  // CORS: only the page origins named in the settings; a request from any other origin
  // that a browser marks as such is refused whole.
  h.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (!req.has_header("Origin")) return httplib::Server::HandlerResponse::Unhandled;
    const std::string origin = req.get_header_value("Origin");
    const auto& allowed = settings_.origins;
    // The whole text is compared, so the same host with another port or a trailing slash does not
    // match.
    if (std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) {
      Reply(res, 403, "origin not allowed: " + Escaped(origin, 80));
      return httplib::Server::HandlerResponse::Handled;
    }
    res.set_header("Access-Control-Allow-Origin", origin);
    // The allowed origin is echoed per request, so a cache must not hand one origin's reply to
    // another.
    res.set_header("Vary", "Origin");
    // A browser's preflight is answered here whatever its path, since no OPTIONS routes are
    // registered. It may reuse the answer for 600 seconds.
    if (req.method == "OPTIONS") {
      res.status = 204;
      res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
      res.set_header("Access-Control-Allow-Headers", "Content-Type");
      res.set_header("Access-Control-Max-Age", "600");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  h.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
    Batch b = ReadBatch(req.body, settings_.limits);
    if (!b.ok) return Reply(res, 400, b.reason);
    double retryAfter = 0;
    // The whole batch is charged to the first record's install, so an accepted batch must hold at
    // least one record. This comes before Insert, so a refused batch costs no database work.
    if (!limiter_.Take(b.records.front().install, b.records.size(), retryAfter)) {
      // Rounded up to whole seconds, so the client is not told to return too early: 0.2 becomes 1
      // and 1.5 becomes 2.
      res.set_header("Retry-After", std::to_string(static_cast<long>(std::ceil(retryAfter))));
      return Reply(res, 429, "install " + b.records.front().install + ": more than " +
                                 std::to_string(static_cast<long>(settings_.ratePerSecond)) + " records a second");
    }
    size_t added = 0;
    try {
      added = store_.Insert(b.records, UtcNow());
    } catch (const StoreError& e) {
      spdlog::error("store: {}", Escaped(e.what(), 300));
      res.set_header("Retry-After", "5");
      return Reply(res, 503, "the database is unavailable; send again later");
    }
    // Resent records are counted, not refused: 50 sent with 48 new gives stored 48 and duplicates
    // 2.
    nlohmann::json reply = {{"stored", added}, {"duplicates", b.records.size() - added}};
    res.set_content(reply.dump() + "\n", "application/json");
  });

  for (const auto& [path, reply] : settings_.versions) {
    // The body is built once at start and copied into the handler, so later requests neither read
    // settings_ nor build JSON.
    const std::string body = nlohmann::json{{"UpdateIOS", reply.updateIos}, {"UpdateAOS", reply.updateAos}}.dump();
    h.Get(path, [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
  }

  h.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
    if (store_.Healthy()) Reply(res, 200, "ok");
    else Reply(res, 503, "the database is unavailable");
  });

  h.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
    try {
      // A missing "table" parameter arrives as an empty string. The page is set only after the
      // read succeeds, so a StoreError leaves no partial page behind the 503.
      const Funnel f = Funnel::Read(store_, req.get_param_value("table"), settings_.stageSize, settings_.levelsJson);
      res.set_content(ReportHtml(f), "text/html; charset=utf-8");
    } catch (const StoreError& e) {
      spdlog::error("store: {}", Escaped(e.what(), 300));
      Reply(res, 503, "the database is unavailable");
    }
  });
}

// With port 0 the system picks a free port and port_ records it; otherwise port_ is the configured
// one. Call it before Run.
int Server::Bind() {
  if (settings_.port == 0) {
    port_ = http_->bind_to_any_port(settings_.host);
    if (port_ < 0) throw std::runtime_error("cannot listen on " + settings_.host);
  } else {
    if (!http_->bind_to_port(settings_.host, settings_.port))
      throw std::runtime_error("cannot listen on " + settings_.host + ":" + std::to_string(settings_.port));
    port_ = settings_.port;
  }
  // Needs the socket bound above. The cast holds because the constructor always creates an
  // HttpServer.
  static_cast<HttpServer&>(*http_).RaiseBacklog();
  return port_;
}

void Server::Run() { http_->listen_after_bind(); }

// Binding on the caller's thread lets a failure throw to the caller, and makes the port known
// before the thread starts.
int Server::Start() {
  const int port = Bind();
  thread_ = std::thread([this] { Run(); });
  return port;
}

// stop() makes Run return, so it has to come before the join. After a join the thread is no longer
// joinable, so the destructor may call this again.
void Server::Stop() {
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace srv
