#pragma once
#include <string>

namespace eng {

// A loaded scene. Objects marked to survive scene loads move to the runtime's
// own keep-alive scene (build index -1).
class Scene {
 public:
  Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }

 private:
  friend class Runtime;
  int buildIndex_;
  std::string name_;
  bool loaded_ = true;
};

}  // namespace eng
