/*
 * Limits how many records an install may send by refilling its token bucket from the elapsed time
 * at each call, with no timer; one mutex guards the buckets and the sweep.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace srv {

namespace {
constexpr size_t kSweepAbove = 100000;  // buckets kept before the full ones are dropped
}

RateLimiter::RateLimiter(double perSecond, double burst, Clock clock)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)), clock_(std::move(clock)) {
  if (!clock_) {
    clock_ = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
  }
}

bool RateLimiter::Take(const std::string& install, size_t records, double& retryAfter) {
  const double now = clock_();
  std::lock_guard lock(mutex_);
  // A sweep walks the whole map, so it runs at most once a second and only above the threshold.
  if (buckets_.size() > kSweepAbove && now - lastSweep_ > 1) {
    lastSweep_ = now;
    // A bucket that has filled up again says nothing a new one would not.
    std::erase_if(buckets_, [&](const auto& kv) { return kv.second.tokens + (now - kv.second.at) * perSecond_ >= burst_; });
  }
  auto [it, fresh] = buckets_.try_emplace(install, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    // At 2 tokens a second, 10 tokens become 20 after 5 seconds, never more than the burst.
    b.tokens = std::min(burst_, b.tokens + (now - b.at) * perSecond_);
    b.at = now;
  }
  const double want = static_cast<double>(records);
  if (b.tokens >= want) {
    b.tokens -= want;
    retryAfter = 0;
    return true;
  }
  const double missing = std::min(want, burst_) - b.tokens;
  // Wanting 30 with 10 left at 2 a second gives 10 seconds. A rate of zero gets a fixed wait
  // instead of a division by zero.
  retryAfter = perSecond_ > 0 ? missing / perSecond_ : 3600;
  return false;
}

size_t RateLimiter::Tracked() {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

}  // namespace srv
