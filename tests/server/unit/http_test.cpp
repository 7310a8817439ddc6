// The server over real HTTP on loopback, on an SQLite file.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <chrono>
#include <sstream>
#include <thread>

#include "server/Server.h"
#include "server/Store.h"
#include "support/TestDatabase.h"

using namespace srvtest;
using Json = nlohmann::json;

namespace {

// Runs the server on a loopback port, sends it requests through a real HTTP client, and checks the
// replies along with what the store and the log hold afterwards. The fixture swaps in a logger
// that writes to memory and opens a new database before each test. A test then calls Start, with
// its own settings if it needs them, and until that call server_ and client_ are null. Bodies are
// JSON arrays of the records built here, and the store is counted directly, so a reply that claims
// success is checked against the rows really kept.
Json Record(const std::string& install, int seq, const std::string& name = "level_1_s") {
  return {{"install", install}, {"seq", seq}, {"table", "aaaabbbbccccdddd"}, {"time", "2026-03-01 09:30:00"},
          {"service", "analytics"}, {"name", name}};
}

Json AttemptJson(const std::string& install, int seq, int level, const std::string& end) {
  Json r = Record(install, seq, "attempt");
  r["service"] = "game";
  r["attempt"] = {{"level", level}, {"end", end}, {"seconds", 12}, {"placements", 4}, {"undos", 0}, {"hints", 1}};
  return r;
}

// The server's log lines, read while its workers write them.
class LineSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Returns a copy made under the base sink's mutex, so the caller can search it while server
  // threads go on logging.
  std::string Text() {
    std::lock_guard lock(mutex_);
    return text_;
  }

 protected:
  // The base sink calls this with mutex_ already held. Locking it again here would deadlock, as
  // std::mutex is not recursive.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    text_.append(line.data(), line.size());
  }
  // Nothing to flush: each line is in text_ as soon as it is logged.
  void flush_() override {}

 private:
  std::string text_;
};

class HttpTest : public ::testing::Test {
 protected:
  // The default logger is replaced before the store opens and the server exists, so what they log
  // through it lands in sink_.
  void SetUp() override {
    sink_ = std::make_shared<LineSink>();
    logger_ = std::make_shared<spdlog::logger>("test", sink_);
    spdlog::set_default_logger(logger_);
    store_ = srv::Store::Open(NewDatabase(), 2);
  }
  // Takes the settings by value, so the port and timeout set here don't alter the test's own copy.
  void Start(srv::Settings s = {}) {
    // Port 0 lets the system pick a free port. The one really bound comes back from Start() and is
    // what the client connects to.
    s.port = 0;
    s.readTimeoutSeconds = 1;
    server_ = std::make_unique<srv::Server>(s, *store_);
    port_ = server_->Start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }
  void TearDown() override {
    // Null when a test ends without having called Start. Stopping comes before the logger swap, so
    // lines logged while stopping still go to this test's sink.
    if (server_) server_->Stop();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("stderr", std::make_shared<spdlog::sinks::stderr_sink_mt>()));
  }
  // The result is empty when no reply arrived at all, so tests assert it before reading the status
  // or body.
  httplib::Result Post(const std::string& body, const httplib::Headers& headers = {}) {
    return client_->Post("/events", headers, body, "application/json");
  }
  int64_t Stored() { return store_->Count(srv::Query::CountEvents); }
  // The server logs a request after its reply has gone: the log, once it holds `text`
  // (or after a generous while, for the assertion to show what it holds).
  std::string LogOnceItHas(const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sink_->Text().find(text) == std::string::npos && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Callers search this text again, so a wait that timed out shows up as a failed expectation.
    return sink_->Text();
  }

  std::shared_ptr<LineSink> sink_;
  std::shared_ptr<spdlog::logger> logger_;
  std::unique_ptr<srv::Store> store_;
  // Declared after store_ and so destroyed before it, since the server is handed a reference to
  // the store.
  std::unique_ptr<srv::Server> server_;
  std::unique_ptr<httplib::Client> client_;
  int port_ = 0;
};

}  // namespace

TEST_F(HttpTest, ABatchIsStoredOnceAndAResendIsAnsweredAsDuplicates) {
  Start();
  // Same install, different seq: two distinct records, of which only the second carries an
  // attempt.
  const std::string batch = Json::array({Record(Install(1), 1), AttemptJson(Install(1), 2, 1, "cleared")}).dump();
  auto r = Post(batch);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  // Compared as parsed JSON, so key order and spacing in the body don't matter.
  EXPECT_EQ(Json::parse(r->body), (Json{{"stored", 2}, {"duplicates", 0}}));
  r = Post(batch);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(Json::parse(r->body), (Json{{"stored", 0}, {"duplicates", 2}}));
  EXPECT_EQ(Stored(), 2);
  EXPECT_EQ(store_->Count(srv::Query::CountAttempts), 1);
}

TEST_F(HttpTest, ABadRecordRefusesItsWholeBatchWithOneLine) {
  Start();
  Json bad = Record(Install(1), 2);
  // A string where a number belongs. The reply counts records from one, so this second element is
  // "record 2".
  bad["seq"] = "two";
  auto r = Post(Json::array({Record(Install(1), 1), bad}).dump());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->body, "record 2: seq: not a whole number\n");
  EXPECT_EQ(Stored(), 0);  // the good record of the bad batch is not kept
  const std::string line = "POST /events from 127.0.0.1: 400 record 2: seq: not a whole number";
  EXPECT_NE(LogOnceItHas(line).find(line), std::string::npos) << sink_->Text();
  // Oversized and deep bodies, and the server goes on serving.
  r = Post(std::string(2 << 20, ' '));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  // The brackets are never closed either, but the reply names the depth limit.
  r = Post(std::string(100000, '['));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->body, "nested deeper than 8 levels\n");
  r = Post(Json::array({Record(Install(1), 1)}).dump());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST_F(HttpTest, TheVersionCheckAndHealthAreAnsweredFromTheSettings) {
  srv::Settings s;
  s.versions["/api/ExConfig/tessora"] = {"1.2.0", "1.1.0"};
  s.versions["/api/ExConfig/tessora2"] = {"2.0.0", "2.0.1"};
  Start(s);
  auto a = client_->Get("/api/ExConfig/tessora");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->status, 200);
  EXPECT_EQ(Json::parse(a->body), (Json{{"UpdateAOS", "1.2.0"}, {"UpdateIOS", "1.1.0"}}));
  auto b = client_->Get("/api/ExConfig/tessora2");
  ASSERT_TRUE(b);
  EXPECT_EQ(Json::parse(b->body)["UpdateAOS"], "2.0.0");
  auto h = client_->Get("/healthz");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->status, 200);
  // Shares its prefix with both configured paths, yet gets 404: a path has to match in full.
  auto missing = client_->Get("/api/ExConfig/tessora3");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST_F(HttpTest, OnlyConfiguredPageOriginsGetCors) {
  srv::Settings s;
  s.origins = {"http://page.test:8000"};
  Start(s);
  auto pre = client_->Options("/events", {{"Origin", "http://page.test:8000"}, {"Access-Control-Request-Method", "POST"}});
  ASSERT_TRUE(pre);
  EXPECT_EQ(pre->status, 204);
  EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Origin"), "http://page.test:8000");
  auto ok = Post(Json::array({Record(Install(2), 1)}).dump(), {{"Origin", "http://page.test:8000"}});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->get_header_value("Access-Control-Allow-Origin"), "http://page.test:8000");
  // A fresh seq, so if this refused record were kept the count below would be 2.
  auto other = Post(Json::array({Record(Install(2), 2)}).dump(), {{"Origin", "http://elsewhere.test\x1b[31m"}});
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 403);
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
  EXPECT_EQ(Stored(), 1);
  // The origin's escape byte reaches the log escaped.
  const std::string line = "origin not allowed: http://elsewhere.test\\x1b[31m";
  EXPECT_NE(LogOnceItHas(line).find(line), std::string::npos) << sink_->Text();
  EXPECT_EQ(sink_->Text().find('\x1b'), std::string::npos);
}

TEST_F(HttpTest, AFloodFromOneInstallIsHeldBackAndOthersGoOn) {
  srv::Settings s;
  s.ratePerSecond = 0.001;  // nothing refills during the test
  s.rateBurst = 10;
  Start(s);
  Json batch = Json::array();
  // Takes 8 of the burst of 10, leaving 2.
  for (int seq = 1; seq <= 8; ++seq) batch.push_back(Record(Install(3), seq));
  auto r = Post(batch.dump());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  // Three records against the 2 left. The batch is refused whole, so the final count is 8 + 1 = 9,
  // without the two that would have fitted.
  batch = Json::array({Record(Install(3), 9), Record(Install(3), 10), Record(Install(3), 11)});
  r = Post(batch.dump());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 429);
  EXPECT_FALSE(r->get_header_value("Retry-After").empty());
  r = Post(Json::array({Record(Install(4), 1)}).dump());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(Stored(), 9);
}

TEST_F(HttpTest, ASlowClientIsCutOffWhileOthersAreServed) {
  Start();
  // A raw socket, because the HTTP client would send a complete request.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  addr.sin_addr.s_addr = htonl(in_addr_t{0x7f000001});  // 127.0.0.1: INADDR_LOOPBACK holds a C cast
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Promises 500 bytes of body but sends only two, so the server is left waiting for the rest.
  const std::string head = "POST /events HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n[{";
  ASSERT_EQ(::send(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  auto r = Post(Json::array({Record(Install(5), 1)}).dump());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  // The server closes the half-sent request (the guard here only keeps a broken server
  // from hanging the test).
  timeval guard{120, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  char buf[512];
  ssize_t n;
  std::string reply;
  while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) reply.append(buf, static_cast<size_t>(n));
  // recv gives 0 for an orderly close and -1 if the guard timeout expires, so this tells the two
  // apart.
  EXPECT_EQ(n, 0) << "the connection was not closed";
  EXPECT_EQ(reply.find("200 OK"), std::string::npos);
  ::close(fd);
  EXPECT_EQ(Stored(), 1);
}

TEST_F(HttpTest, TheReportPageDrawsItsOwnPlots) {
  Start();
  Json batch = Json::array();
  // The level doubles as seq, which keeps the four records distinct; levels 1 to 3 are cleared and
  // 4 is quit.
  for (int level = 1; level <= 4; ++level) batch.push_back(AttemptJson(Install(6), level, level, level == 4 ? "quit" : "cleared"));
  ASSERT_EQ(Post(batch.dump())->status, 200);
  auto page = client_->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<svg"), std::string::npos);
  EXPECT_NE(page->body.find("aaaabbbbccccdddd"), std::string::npos);
  EXPECT_EQ(page->body.find("<script"), std::string::npos);  // nothing fetched from elsewhere
  EXPECT_EQ(page->body.find("https://"), std::string::npos);
  // The parameter decodes to <script>, which must not come back in the page as a tag.
  auto injected = client_->Get("/?table=%3Cscript%3E");
  ASSERT_TRUE(injected);
  EXPECT_EQ(injected->body.find("<script>"), std::string::npos);
}
