#pragma once
#include <sys/types.h>

#include <string>

// A virtual X display of our own for window tests: Xvfb picks a free display number
// and reports it; the server is stopped when this goes. GL comes from Mesa's software
// rasteriser, so the accelerated renderer runs without a graphics card.
class Xvfb {
 public:
  Xvfb();
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool running() const { return pid_ > 0 && !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};
