#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace eng {

class WebRequest;

// Sends records to an HTTP collector as JSON arrays, in batches, through the web
// client, which runs the requests in the background. A batch that fails is logged
// and dropped: no retry, no queue.
class EventCollector {
 public:
  explicit EventCollector(std::string url, size_t maxBatch = 50);

  void Add(Json::Value record);
  // Starts a request for the records added since the last flush (in arrays of at
  // most maxBatch) and never waits.
  void Flush();
  // Looks at finished requests and logs the failed ones.
  void Poll();
  size_t Pending() const { return pending_.size(); }   // added, not yet flushed
  size_t InFlight() const { return inFlight_.size(); } // sent, not finished
  const std::string& Url() const { return url_; }

 private:
  struct Batch {
    std::shared_ptr<WebRequest> request;
    size_t count;
  };
  std::string url_;
  size_t maxBatch_;
  std::vector<Json::Value> pending_;
  std::vector<Batch> inFlight_;
};

}  // namespace eng
