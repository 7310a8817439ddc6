#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Json.h"

namespace eng {

class WebRequest;

// Sends records to an HTTP collector as JSON arrays through the web client, which runs
// the requests in the background. One batch is out at a time and the records go in
// order; a record stays in the outbox until a reply with a 2xx status from the very
// address posted to takes its batch. A redirect is a failure like any other, and the
// reply's body is never read.
// A batch that fails is sent again later: first after FirstRetrySeconds, each further
// failure doubling the wait up to LongestRetrySeconds. An outage is logged once when
// it begins and once when delivery works again. The outbox holds at most
// MaxOutboxBytes of records; past that the oldest are dropped (counted in Dropped).
class EventCollector {
 public:
  static constexpr double FirstRetrySeconds = 1;
  static constexpr double LongestRetrySeconds = 60;
  static constexpr size_t MaxOutboxBytes = 128 * 1024;

  explicit EventCollector(std::string url, size_t maxBatch = 50);

  // A record to deliver, after those added before it. Its "seq" (the journal's number)
  // is reported back on delivery and sent with it; "pending" stays home.
  void Add(Json::Value record);
  // Once a frame, with the time in seconds: takes the reply of the batch out, then
  // sends the next one unless a retry wait runs. Never waits.
  void Poll(double now);
  // The next Poll sends at once even in a retry wait (at exit).
  void RetryNow();
  // Called with the first and the last "seq" of each delivered batch (the records of a
  // batch are in order; none of those between was left out of it undelivered).
  std::function<void(uint64_t first, uint64_t last)> onDelivered;

  size_t Pending() const { return outbox_.size(); }     // not yet delivered, in flight included
  size_t InFlight() const { return inFlight_ ? 1 : 0; }  // batches sent, not finished
  bool Down() const { return down_; }                   // the last batch failed
  // Records dropped for room since the last ClearDropped (they wait in the journal).
  size_t Dropped() const { return dropped_; }
  void ClearDropped() { dropped_ = 0; }
  double RetryAt() const { return retryAt_; }            // when Down: the time of the next try
  const std::string& Url() const { return url_; }

 private:
  struct Batch {
    std::shared_ptr<WebRequest> request;
    uint64_t firstSeq;
    uint64_t lastSeq;
    size_t count;  // records of the outbox's front it carries
  };
  struct Record {
    Json::Value value;
    uint64_t seq;
    size_t bytes;
  };
  void Finish(double now);
  void Send();

  std::string url_;
  size_t maxBatch_;
  std::deque<Record> outbox_;
  size_t outboxBytes_ = 0;
  bool overflowLogged_ = false;
  size_t dropped_ = 0;
  std::unique_ptr<Batch> inFlight_;
  bool down_ = false;
  double retryDelay_ = 0;
  double retryAt_ = 0;
};

}  // namespace eng
