#pragma once
#include <string>

namespace eng {

// The outcome of the analytics service's dependency check.
enum class DependencyStatus {
  Available,
  UnavailableMissing,   // the back end's place cannot be written (journal folder)
  UnavailableInvalid,   // the back end's set-up is unusable (collector address)
};

inline std::string ToString(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
  }
  return "Unknown";
}

}  // namespace eng
