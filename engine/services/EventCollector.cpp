#include "engine/services/EventCollector.h"

#include <algorithm>
#include <limits>

#include "engine/platform/Log.h"
#include "engine/platform/WebClient.h"
#include "engine/platform/WebRequest.h"

namespace eng {

namespace {

// Only the address posted to can take the events: a redirect, followed or not, may have
// turned the post into something else on the way (a browser makes a GET of a 302).
bool Delivered(const WebRequest& r) {
  return !r.Failed() && !r.Redirected() && r.ResponseCode() >= 200 && r.ResponseCode() < 300;
}

// The address is left out: it may carry a token. Error texts come escaped from the client.
std::string Reason(const WebRequest& r) {
  if (r.IsNetworkError()) return r.Error();
  if (r.Redirected()) return "a reply from another address";
  if (r.ResponseCode() >= 300 && r.ResponseCode() < 400) return "status " + std::to_string(r.ResponseCode()) + ", a redirect";
  return "status " + std::to_string(r.ResponseCode());
}

}  // namespace

EventCollector::EventCollector(std::string url, size_t maxBatch) : url_(std::move(url)), maxBatch_(std::max<size_t>(1, maxBatch)) {}

void EventCollector::Add(Json::Value record) {
  const auto at = record.find("seq");
  const uint64_t seq = at != record.end() && at->is_number_unsigned() ? at->get<uint64_t>() : 0;
  // "seq" goes out with the record: the server stores each install's number once.
  record.erase("pending");
  const size_t bytes = Json::Dump(record).size() + 1;
  outbox_.push_back({std::move(record), seq, bytes});
  outboxBytes_ += bytes;
  size_t dropped = 0;
  while (outboxBytes_ > MaxOutboxBytes && outbox_.size() > 1) {
    outboxBytes_ -= outbox_.front().bytes;
    outbox_.pop_front();
    if (inFlight_ && inFlight_->count > 0) --inFlight_->count;  // the front is the batch's
    ++dropped;
    ++dropped_;
  }
  if (dropped > 0 && !overflowLogged_) {
    overflowLogged_ = true;
    Log::Error("event collector: more than " + std::to_string(MaxOutboxBytes / 1024) +
               " KiB of events wait; the oldest are left to the journal until the rest are sent");
  }
}

void EventCollector::Poll(double now) {
  if (inFlight_) {
    if (!inFlight_->request->Done()) return;
    Finish(now);
  }
  if (!inFlight_ && !outbox_.empty() && (!down_ || now >= retryAt_)) Send();
}

void EventCollector::RetryNow() { retryAt_ = -std::numeric_limits<double>::infinity(); }

void EventCollector::Finish(double now) {
  const std::unique_ptr<Batch> batch = std::move(inFlight_);
  const WebRequest& r = *batch->request;
  if (!Delivered(r)) {
    if (!down_) Log::Error("event collector: cannot deliver events (" + Reason(r) + "); they are kept and sent again later");
    down_ = true;
    retryDelay_ = retryDelay_ <= 0 ? FirstRetrySeconds : std::min(2 * retryDelay_, LongestRetrySeconds);
    retryAt_ = now + retryDelay_;
    return;
  }
  for (size_t k = 0; k < batch->count && !outbox_.empty(); ++k) {
    outboxBytes_ -= outbox_.front().bytes;
    outbox_.pop_front();
  }
  if (down_) Log::Info("event collector: delivering events again");
  down_ = false;
  retryDelay_ = 0;
  if (onDelivered) onDelivered(batch->firstSeq, batch->lastSeq);
}

void EventCollector::Send() {
  const size_t n = std::min(outbox_.size(), maxBatch_);
  Json::Value array = Json::Value::array();
  for (size_t k = 0; k < n; ++k) array.push_back(outbox_[k].value);
  auto batch = std::make_unique<Batch>();
  batch->firstSeq = outbox_[0].seq;
  batch->lastSeq = outbox_[n - 1].seq;
  batch->count = n;
  // The status says whether the batch arrived; what the collector writes back does not.
  WebRequestOptions options = WebClient::Instance().DefaultOptions();
  options.followRedirects = false;
  options.keepBody = false;
  batch->request = WebClient::Instance().PostJson(url_, Json::Dump(array), options);
  inFlight_ = std::move(batch);
}

}  // namespace eng
