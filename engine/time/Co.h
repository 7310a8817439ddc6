#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/time/CoroutineInclude.h"

namespace eng {

// What a suspended timed sequence is waiting for.
struct CoWait {
  enum class Kind { None, Seconds, Frame, Until } kind = Kind::None;
  double until = 0;              // game time at which a Seconds wait ends
  uint64_t afterFrame = 0;       // never resumes on or before this frame
  std::function<bool()> pred;    // for Until
};

// A timed sequence: a C++20 coroutine that the scheduler resumes once a frame when
// its wait is over. Created suspended; StartCoroutine runs it at once up to its
// first wait.
class Co {
 public:
  struct promise_type {
    CoWait wait;
    std::exception_ptr error;
    Co get_return_object() { return Co(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Co() = default;
  explicit Co(Handle h) : h_(h) {}
  Co(Co&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Co& operator=(Co&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Co(const Co&) = delete;
  Co& operator=(const Co&) = delete;
  ~Co() {
    if (h_) h_.destroy();
  }

  Handle Release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

// Identifies a started sequence, for StopCoroutine. 0 is no sequence.
using CoHandle = uint64_t;

namespace detail {
double CoNow();
uint64_t CoFrame();
}  // namespace detail

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Co::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = CoWait::Kind::Seconds;
    w.until = detail::CoNow() + seconds;
    w.afterFrame = detail::CoFrame();
  }
  void await_resume() const noexcept {}
};

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Co::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = CoWait::Kind::Frame;
    w.afterFrame = detail::CoFrame();
  }
  void await_resume() const noexcept {}
};

struct WaitUntilTrue {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Co::Handle h) {
    auto& w = h.promise().wait;
    w.kind = CoWait::Kind::Until;
    w.afterFrame = detail::CoFrame();
    w.pred = std::move(pred);
  }
  void await_resume() const noexcept {}
};

// co_await wait(0.3): resumes on the first frame at which 0.3 s of game time have passed.
inline WaitSeconds wait(double seconds) { return {seconds}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitUntilTrue waitUntil(std::function<bool()> pred) { return {std::move(pred)}; }

}  // namespace eng
