#pragma once
#include <functional>
#include <vector>

namespace eng {

// A list of callbacks fired in the order they were added.
class UIEvent {
 public:
  void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void Invoke() const {
    // A copy, so a listener may add or remove listeners.
    auto copy = listeners_;
    for (auto& f : copy)
      if (f) f();
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace eng
