#pragma once
#include <cstddef>

namespace srv {

struct BatchLimits {
  size_t maxBytes = 1 << 20;    // the whole body
  size_t maxRecords = 500;      // the game sends at most 50 a batch
  size_t maxRecordBytes = 16 * 1024;
  size_t maxDepth = 8;          // arrays and objects inside each other
  size_t maxText = 200;         // a name, a service, a parameter key
};

}  // namespace srv
