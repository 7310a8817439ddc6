#include "engine/services/EventCollector.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/platform/WebClient.h"
#include "engine/platform/WebRequest.h"

namespace eng {

EventCollector::EventCollector(std::string url, size_t maxBatch) : url_(std::move(url)), maxBatch_(std::max<size_t>(1, maxBatch)) {}

void EventCollector::Add(Json::Value record) { pending_.push_back(std::move(record)); }

void EventCollector::Flush() {
  for (size_t i = 0; i < pending_.size(); i += maxBatch_) {
    const size_t end = std::min(pending_.size(), i + maxBatch_);
    Json::Value batch = Json::Value::array();
    for (size_t k = i; k < end; ++k) batch.push_back(std::move(pending_[k]));
    inFlight_.push_back({WebClient::Instance().PostJson(url_, Json::Dump(batch)), end - i});
  }
  pending_.clear();
}

void EventCollector::Poll() {
  for (auto it = inFlight_.begin(); it != inFlight_.end();) {
    if (!it->request->Done()) {
      ++it;
      continue;
    }
    // The address is left out of the line: it may carry a token.
    if (it->request->Failed())
      Log::Error("event collector: " + std::to_string(it->count) + " events dropped: " +
                 (it->request->IsHttpError() ? "status " + std::to_string(it->request->ResponseCode())
                                             : it->request->Error()));
    it = inFlight_.erase(it);
  }
}

}  // namespace eng
