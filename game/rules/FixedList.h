#pragma once
#include <array>
#include <cstddef>
#include <stdexcept>

// A list of at most N items stored in place, for the rules' short results (at most four
// merge targets, at most four merge steps) so that the solver does not allocate per move.
template <class T, size_t N>
class FixedList {
 public:
  void push_back(const T& v) {
    if (size_ == N) throw std::length_error("FixedList is full");
    items_[size_++] = v;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](size_t i) const { return items_[i]; }
  T& operator[](size_t i) { return items_[i]; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + size_; }
  const T& back() const { return items_[size_ - 1]; }

 private:
  std::array<T, N> items_{};
  size_t size_ = 0;
};
