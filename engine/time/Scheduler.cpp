/*
 * Drives coroutines from the frame clock. Start takes the handle out of a Co and runs it at once
 * to its first suspension; Tick later resumes those whose wait is over, reading the wait record
 * that the awaiters in Co.h fill in the promise. Stopping only sets a flag, and Sweep destroys
 * flagged frames once no sequence is on the stack, so a sequence may stop itself from inside its
 * own body.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScopedCount.h"
#include "engine/platform/Log.h"

namespace eng {

namespace detail {
double CoNow() { return Runtime::Get().clock().time; }
uint64_t CoFrame() { return Runtime::Get().clock().frameCount; }
}  // namespace detail

namespace {
constexpr const char* kFailed = "timed sequence failed";
}  // namespace

Scheduler::~Scheduler() {
  for (auto& e : entries_)
    if (e->h) e->h.destroy();
}

CoHandle Scheduler::Start(Component& owner, Co co) {
  Co::Handle h = co.Release();
  if (!h) return 0;
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Error("cannot start a timed sequence on the inactive object \"" + owner.gameObject().name() + "\"");
    h.destroy();
    return 0;
  }
  auto e = std::make_unique<Entry>(Entry{nextId_++, h, Ref<Component>(&owner), &owner, &owner.gameObject()});
  Entry& ref = *e;
  entries_.push_back(std::move(e));
  // Copied before the first run because Sweep may free the entry: a sequence that never waits is
  // already done when Resume returns.
  const CoHandle id = ref.id;
  Resume(ref);
  Sweep();
  return id;
}

void Scheduler::Resume(Entry& e) {
  ++resumes_;
  e.running = true;
  {
    // A sequence that starts another nests a second Resume and raises the depth to 2; Sweep
    // destroys nothing until it is back at 0.
    ScopedCount onStack(depth_);
    e.h.resume();
  }
  e.running = false;
  auto& p = e.h.promise();
  if (p.error) {
    // The promise caught the exception inside the coroutine; rethrowing it within Guard hands it
    // to the runtime, and the exchange leaves none stored.
    Runtime::Get().Guard(kFailed, [&] { std::rethrow_exception(std::exchange(p.error, nullptr)); });
    e.stopped = true;
  }
  if (e.h.done()) e.stopped = true;
}

void Scheduler::Stop(CoHandle id) {
  for (auto& e : entries_)
    if (e->id == id) e->stopped = true;
  Sweep();
}

int Scheduler::StopOwnedBy(const Component& owner) {
  int n = 0;
  for (auto& e : entries_)
    if (!e->stopped && e->ownerKey == &owner) {
      e->stopped = true;
      ++n;
    }
  Sweep();
  return n;
}

int Scheduler::StopOwnedBy(const GameObject& obj) {
  int n = 0;
  for (auto& e : entries_)
    if (!e->stopped && e->objectKey == &obj) {
      e->stopped = true;
      ++n;
    }
  Sweep();
  return n;
}

int Scheduler::StopAll() {
  int n = 0;
  for (auto& e : entries_)
    if (!e->stopped) {
      e->stopped = true;
      ++n;
    }
  Sweep();
  return n;
}

void Scheduler::Tick() {
  const FrameClock& clock = Runtime::Get().clock();
  const uint64_t frame = clock.frameCount;
  // Sequences started during this pass wait for the next frame.
  std::vector<CoHandle> ids;
  ids.reserve(entries_.size());
  for (auto& e : entries_) ids.push_back(e->id);
  for (CoHandle id : ids) {
    // Looked up by id each time, since the code run for an earlier sequence can change entries_
    // and invalidate iterators.
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](auto& e) { return e->id == id; });
    if (it == entries_.end()) continue;
    Entry& e = **it;
    if (e.stopped) continue;
    Component* owner = e.owner.get();
    if (!owner || !owner->gameObject().activeInHierarchy()) {
      e.stopped = true;
      continue;
    }
    auto& w = e.h.promise().wait;
    // A wait begun on frame 10 is first considered on frame 11, so even wait(0) gives up one
    // frame.
    if (frame <= w.afterFrame) continue;
    bool due = false;
    switch (w.kind) {
      case CoWait::Kind::Seconds: due = clock.Reached(w.until); break;
      case CoWait::Kind::Frame: due = true; break;
      case CoWait::Kind::Until:
        if (!Runtime::Get().Guard(kFailed, [&] { due = w.pred(); })) e.stopped = true;
        break;
      // Reached when the sequence suspended on an awaiter that left the wait record alone; it
      // simply goes on.
      case CoWait::Kind::None: due = true; break;
    }
    if (due && !e.stopped) {
      w.kind = CoWait::Kind::None;
      Resume(e);
    }
  }
  Sweep();
}

void Scheduler::Sweep() {
  if (depth_ > 0) return;  // a sequence is on the stack; destroy its frame later
  for (auto& e : entries_)
    if (e->stopped && !e->running && e->h) {
      e->h.destroy();
      e->h = {};
    }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->h; }), entries_.end());
}

size_t Scheduler::Count() const {
  size_t n = 0;
  for (auto& e : entries_)
    if (!e->stopped) ++n;
  return n;
}

double Scheduler::NextWakeUp() const {
  double next = std::numeric_limits<double>::infinity();
  for (auto& e : entries_) {
    if (e->stopped) continue;
    const auto& w = e->h.promise().wait;
    // A frame or condition wait may be over on the very next frame, so no later time in the list
    // matters.
    if (w.kind != CoWait::Kind::Seconds) return -std::numeric_limits<double>::infinity();
    next = std::min(next, w.until - FrameClock::TimeSlack);
  }
  return next;
}

bool Scheduler::Running(CoHandle id) const {
  for (auto& e : entries_)
    if (e->id == id) return !e->stopped;
  return false;
}

}  // namespace eng
