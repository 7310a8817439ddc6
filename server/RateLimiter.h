#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace srv {

// A token bucket per install id: `burst` records at once, refilled at `perSecond`.
// The game sends at most one batch at a time and waits between retries, so only a
// client that is not the game meets the limit. Idle buckets are forgotten.
class RateLimiter {
 public:
  using Clock = std::function<double()>;  // seconds, rising
  RateLimiter(double perSecond, double burst, Clock clock = {});

  // Takes `records` tokens from the install's bucket; false (and nothing taken) when
  // the bucket holds fewer. `retryAfter` then says in how many seconds it will.
  bool Take(const std::string& install, size_t records, double& retryAfter);
  size_t Tracked();

 private:
  struct Bucket {
    double tokens;
    double at;
  };
  double perSecond_, burst_;
  Clock clock_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  double lastSweep_ = 0;
};

}  // namespace srv
