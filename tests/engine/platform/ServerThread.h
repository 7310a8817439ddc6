#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// A test's own HTTP server (httplib::Server or SSLServer, routes already set) on a free
// port of 127.0.0.1, listening on a thread of its own until Stop() or the end of this
// object. The wait for it to listen is bounded: a server that never listens reads as
// not Listening() (port 0) and fails the test instead of hanging the run.
class ServerThread {
 public:
  explicit ServerThread(httplib::Server& server, std::chrono::milliseconds wait = std::chrono::seconds(5))
      : server_(server) {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
      port_ = 0;
      return;
    }
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      done_ = true;
    });
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!server_.is_running() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server_.is_running()) {
      Stop();
      port_ = 0;
    }
  }
  ~ServerThread() { Stop(); }
  ServerThread(const ServerThread&) = delete;
  ServerThread& operator=(const ServerThread&) = delete;

  bool Listening() const { return port_ > 0 && thread_.joinable(); }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Nothing listens on the port afterwards. A second call does nothing.
  void Stop() {
    if (!thread_.joinable()) return;
    // A stop before the thread listens is lost, so it is asked again until it ends.
    for (;;) {
      server_.stop();
      if (done_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
  }

 private:
  httplib::Server& server_;
  int port_ = 0;
  std::atomic<bool> done_ = false;
  std::thread thread_;
};
