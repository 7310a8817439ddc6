/*
 * Drives eng::WebClient against a real httplib server on the loopback address. A request started
 * by Get or PostJson moves on only when the test thread calls Poll, which Await does in a bounded
 * loop, while ServerThread answers from other threads. The tables cover status codes, network
 * failures, size caps, redirects and unread bodies; further tests cover cancelling, default
 * options and replacing the client. The client is shared by the process, so TearDown restores its
 * options and cancels what is pending.
 */
#include "engine/platform/WebClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>

#include "engine/platform/ServerThread.h"

using eng::WebClient;
using eng::WebRequest;
using eng::WebRequestOptions;

namespace {

constexpr size_t kMiB = size_t{1} << 20;

// A local server with the replies the cases need. /hang holds its reply until the
// test releases it (or 20 s pass), so a client timeout is the only way out.
class WebClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello body", "text/plain"); });
    server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // Sent with a declared length, so the client can refuse it from the headers. 2 MiB lies over
      // the default cap, as the cases without options of their own expect.
      res.set_content(std::string(2 * kMiB, 'x'), "text/plain");
    });
    server.Get("/big-unsized", [](const httplib::Request&, httplib::Response& res) {
      // Chunked replies carry no Content-Length, so the client has to count as the bytes arrive.
      // Each call sends 64 KiB; after 64 of them the offset reaches 4 MiB and done() ends the
      // body.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 4 * kMiB) {
          sink.done();
          return true;
        }
        const std::string chunk(64 * 1024, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mu);
      // The lock is given up while waiting, so Release can set the flag. With the flag already
      // set, wait_for returns at once, so a request that comes after Release is not held.
      cv.wait_for(lock, std::chrono::seconds(20), [this] { return released; });
      res.set_content("released", "text/plain");
    });
    server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok", 302); });
    server.Post("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(2 * kMiB, 'x'), "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server.set_keep_alive_max_count(1);  // no idle connection to wait out at stop
    serving = std::make_unique<ServerThread>(server);
    // A fatal failure in SetUp skips the test body, so no case runs against a server that does not
    // listen. TearDown still runs.
    ASSERT_TRUE(serving->Listening());
  }

  void TearDown() override {
    WebClient::Instance().DefaultOptions() = WebRequestOptions{};
    WebClient::Instance().CancelAll();
    // Must come before serving.reset(): stopping the server waits for handlers still running, and
    // one inside /hang would hold it for up to 20 s.
    Release();
    serving.reset();
  }

  void Release() {
    {
      // Set under the mutex, so the handler cannot test the flag, find it false and then miss the
      // notify before it starts to wait.
      std::lock_guard lock(mu);
      released = true;
    }
    cv.notify_all();
  }

  std::string Url(const std::string& path) const { return serving->Url(path); }

  // The runtime's frame loop in small: one Poll a frame until the request is done.
  // The bound only keeps a broken client from hanging the test run.
  static bool Await(const WebRequest& r) {
    // 3000 frames of 5 ms allow about 15 s, less than the 20 s that /hang holds its reply. A
    // timeout that does not work therefore fails the test instead of ending with "released".
    for (int frame = 0; frame < 3000 && !r.Done(); ++frame) {
      WebClient::Instance().Poll();
      if (!r.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return r.Done();
  }

  httplib::Server server;
  // Declared after server and so destroyed before it, as ServerThread keeps a reference to it.
  std::unique_ptr<ServerThread> serving;
  std::mutex mu;
  std::condition_variable cv;
  bool released = false;
};

// A loopback port with nothing listening on it.
int ClosedPort() {
  // The port stays 0 in the address, so bind lets the system choose a free one, and getsockname
  // reads back which. The socket never listens and is closed, so a connection to that port is
  // refused.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(in_addr_t{0x7f000001});  // 127.0.0.1: INADDR_LOOPBACK holds a C cast
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace

TEST_F(WebClientTest, GetReportsBodyStatusAndErrors) {
  struct Case {
    const char* name;
    std::string url;
    WebRequestOptions options;
    bool networkError;
    bool httpError;
    long code;
    std::string errorHas;  // a part of the error text
    std::string body;
  };
  WebRequestOptions quick;
  // Short, so the case that is never answered costs a third of a second; the others keep the
  // default.
  quick.timeoutSeconds = 0.3;
  // The code tells how far a request got. Over the cap it is still 200, because the status line
  // had arrived, while a refused or timed-out request has 0. A 500 is an HTTP error that keeps its
  // body; a network error leaves the body empty.
  const Case cases[] = {
      {"200", Url("/ok"), {}, false, false, 200, "", "hello body"},
      {"500", Url("/fail"), {}, false, true, 500, "500", "broken"},
      {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok", {}, true, false, 0, "connect", ""},
      {"declared body over the cap", Url("/big"), {}, true, false, 200, "response too large", ""},
      {"unsized body over the cap", Url("/big-unsized"), {}, true, false, 200, "response too large", ""},
      {"never answers", Url("/hang"), quick, true, false, 0, "timed out", ""},
      {"not an address", "no scheme at all", {}, true, false, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = WebClient::Instance().Get(c.url, c.options);
    ASSERT_TRUE(Await(*r));
    EXPECT_EQ(r->IsNetworkError(), c.networkError) << r->Error();
    EXPECT_EQ(r->IsHttpError(), c.httpError) << r->Error();
    EXPECT_EQ(r->Failed(), c.networkError || c.httpError);
    EXPECT_EQ(r->ResponseCode(), c.code);
    if (c.networkError || c.httpError) {
      EXPECT_FALSE(r->Error().empty());
      // An empty errorHas is found in any text, so the "not an address" case asks just for some
      // error and not for its wording.
      EXPECT_NE(r->Error().find(c.errorHas), std::string::npos) << r->Error();
    } else
      EXPECT_EQ(r->Error(), "");
    EXPECT_EQ(r->Text(), c.body);
  }
  EXPECT_EQ(WebClient::Instance().Pending(), 0u);
}

TEST_F(WebClientTest, ABodyAtTheCapIsKept) {
  WebRequestOptions exact;
  // The cap is inclusive: 10 bytes pass with a cap of 10 and fail with 9.
  exact.maxBodyBytes = 10;  // "hello body" is 10 bytes
  auto r = WebClient::Instance().Get(Url("/ok"), exact);
  ASSERT_TRUE(Await(*r));
  EXPECT_FALSE(r->Failed()) << r->Error();
  EXPECT_EQ(r->Text(), "hello body");
  exact.maxBodyBytes = 9;
  r = WebClient::Instance().Get(Url("/ok"), exact);
  ASSERT_TRUE(Await(*r));
  EXPECT_EQ(r->Error(), "response too large");
}

// A redirect is followed unless the options say not to, and a followed one is told; a
// reply judged by its status alone passes whatever its body.
TEST_F(WebClientTest, RedirectsAndBodiesFollowTheOptions) {
  struct Case {
    const char* name;
    std::string path;
    bool post;
    bool follow;
    bool keepBody;
    long code;
    bool redirected;
    bool failed;
    std::string body;
  };
  // An unfollowed 302 does not count as failed and is not marked as redirected. With keepBody off,
  // the bodies of 2 and 4 MiB no longer break the cap, yet a 500 still makes the request fail.
  const Case cases[] = {
      {"followed", "/moved", false, true, true, 200, true, false, "hello body"},
      {"not followed", "/moved", false, false, true, 302, false, false, ""},
      {"no redirect", "/ok", false, false, true, 200, false, false, "hello body"},
      {"body over the cap, not read", "/big", false, true, false, 200, false, false, ""},
      {"unsized body over the cap, not read", "/big-unsized", false, true, false, 200, false, false, ""},
      {"a post's big reply, not read", "/big", true, false, false, 200, false, false, ""},
      {"an error status, not read", "/fail", false, true, false, 500, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebRequestOptions o;
    o.followRedirects = c.follow;
    o.keepBody = c.keepBody;
    auto r = c.post ? WebClient::Instance().PostJson(Url(c.path), "[]", o) : WebClient::Instance().Get(Url(c.path), o);
    ASSERT_TRUE(Await(*r));
    EXPECT_FALSE(r->IsNetworkError()) << r->Error();
    EXPECT_EQ(r->Failed(), c.failed) << r->Error();
    EXPECT_EQ(r->ResponseCode(), c.code);
    EXPECT_EQ(r->Redirected(), c.redirected);
    // The cut keeps a failure message readable should a body of megabytes turn up; the expected
    // texts are shorter than 32 characters.
    EXPECT_EQ(r->Text().substr(0, 32), c.body);
  }
}

TEST_F(WebClientTest, ARequestMovesOnAcrossFramesAndEndsWhenTheReplyComes) {
  auto r = WebClient::Instance().Get(Url("/hang"));
  // The server holds the reply, so however fast it is, five polls cannot finish the request. Only
  // Release below lets it end.
  for (int frame = 0; frame < 5; ++frame) WebClient::Instance().Poll();
  EXPECT_FALSE(r->Done());
  EXPECT_EQ(WebClient::Instance().Pending(), 1u);
  Release();
  ASSERT_TRUE(Await(*r));
  EXPECT_FALSE(r->Failed()) << r->Error();
  EXPECT_EQ(r->Text(), "released");
}

TEST_F(WebClientTest, CancelAllEndsPendingRequestsAsNetworkErrors) {
  auto r = WebClient::Instance().Get(Url("/hang"));
  // One poll gives the request a chance to get under way, so the cancel meets a transfer and not
  // just a queued entry.
  WebClient::Instance().Poll();
  WebClient::Instance().CancelAll();
  // Done without another Poll: CancelAll ends the request inside the call.
  EXPECT_TRUE(r->Done());
  EXPECT_TRUE(r->IsNetworkError());
  EXPECT_EQ(r->Error(), "cancelled");
  EXPECT_EQ(WebClient::Instance().Pending(), 0u);
}

TEST_F(WebClientTest, PostJsonSendsTheBodyAsJson) {
  auto r = WebClient::Instance().PostJson(Url("/echo"), R"({"event":"level_1_s","n":1})");
  ASSERT_TRUE(Await(*r));
  EXPECT_FALSE(r->Failed()) << r->Error();
  EXPECT_EQ(r->Text(), R"(application/json|{"event":"level_1_s","n":1})");
}

TEST_F(WebClientTest, ManyRequestsAtOnceEachGetTheirOwnReply) {
  std::vector<std::shared_ptr<WebRequest>> rs;
  for (int i = 0; i < 6; ++i) rs.push_back(WebClient::Instance().Get(Url(i % 2 ? "/fail" : "/ok")));
  for (size_t i = 0; i < rs.size(); ++i) {
    // Poll moves the whole client on, so the later requests advance while the first is awaited.
    // The distinct replies for odd and even places would show a mix-up.
    ASSERT_TRUE(Await(*rs[i]));
    EXPECT_EQ(rs[i]->ResponseCode(), i % 2 ? 500 : 200);
    EXPECT_EQ(rs[i]->Text(), i % 2 ? "broken" : "hello body");
  }
}

TEST_F(WebClientTest, DefaultOptionsApplyToRequestsMadeWithoutOptions) {
  // DefaultOptions gives a reference, so this changes the shared client for later requests too,
  // until TearDown puts fresh options back.
  WebClient::Instance().DefaultOptions().maxBodyBytes = 5;
  auto r = WebClient::Instance().Get(Url("/ok"));
  ASSERT_TRUE(Await(*r));
  EXPECT_EQ(r->Error(), "response too large");
}

namespace {
// Stands in for another platform's client: answers every request on the next Poll.
class InstantClient : public WebClient {
 public:
  void Poll() override {
    // The reply repeats the address and the body, so a test can see that both reached the client
    // unchanged.
    for (auto& r : pending_) r->Complete(204, r->Url() + " " + r->RequestBody());
    pending_.clear();
  }
  size_t Pending() const override { return pending_.size(); }
  void CancelAll() override {
    for (auto& r : pending_) r->FailNetwork("cancelled");
    pending_.clear();
  }

 protected:
  void Start(std::shared_ptr<WebRequest> r) override { pending_.push_back(std::move(r)); }

 private:
  std::vector<std::shared_ptr<WebRequest>> pending_;
};
}  // namespace

TEST_F(WebClientTest, AnotherClientCanTakeOverAndReplacingOneCancelsItsRequests) {
  auto pending = WebClient::Instance().Get(Url("/hang"));
  // The old client's request ends here, without a Poll; otherwise its holder would wait for a
  // reply that no client is working on.
  WebClient::SetInstance(std::make_unique<InstantClient>());
  EXPECT_TRUE(pending->Done());
  EXPECT_EQ(pending->Error(), "cancelled");

  auto r = WebClient::Instance().PostJson("mem://x", "{}");
  // PostJson hands the request to Start, which just stores it; it completes at the Poll that
  // follows.
  EXPECT_FALSE(r->Done());
  WebClient::Instance().Poll();
  EXPECT_EQ(r->ResponseCode(), 204);
  EXPECT_EQ(r->Text(), "mem://x {}");

  // With nullptr the next Instance() is a working client again: the request below goes to the real
  // server and gets its reply.
  WebClient::SetInstance(nullptr);
  auto back = WebClient::Instance().Get(Url("/ok"));
  ASSERT_TRUE(Await(*back));
  EXPECT_EQ(back->Text(), "hello body");
}
