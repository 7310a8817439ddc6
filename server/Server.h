#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "server/RateLimiter.h"
#include "server/Settings.h"

namespace httplib {
class Server;
}

namespace srv {

class Store;

// The studio's HTTP server: POST /events into the store, the version check's
// configuration paths from the settings, GET / (the funnel page) and GET /healthz.
// It keeps nothing between requests but the rate limiter's buckets, so any number of
// servers can share one database.
class Server {
 public:
  Server(Settings settings, Store& store);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds the address; throws std::runtime_error when it cannot. Returns the port.
  int Bind();
  // Serves until Stop() (blocking).
  void Run();
  // Bind and serve on a thread of its own (tests, the bench).
  int Start();
  void Stop();
  int Port() const { return port_; }

 private:
  void Routes();
  Settings settings_;
  Store& store_;
  RateLimiter limiter_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace srv
