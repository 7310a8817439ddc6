#pragma once

namespace eng {

// Raises a depth counter for as long as it lives, also when the scope is left by an
// exception: "something is on the stack, sweep later" can never stay raised.
class ScopedCount {
 public:
  explicit ScopedCount(int& n) : n_(n) { ++n_; }
  ~ScopedCount() { --n_; }
  ScopedCount(const ScopedCount&) = delete;
  ScopedCount& operator=(const ScopedCount&) = delete;

 private:
  int& n_;
};

}  // namespace eng
