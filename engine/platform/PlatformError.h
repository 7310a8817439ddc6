#pragma once
#include <stdexcept>

namespace eng {

// An error of the platform: a file that cannot be read or written, a resource that
// does not exist, a text that does not parse. It ends the step that met it.
struct PlatformError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace eng
