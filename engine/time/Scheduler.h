#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/time/Co.h"

namespace eng {

class Component;
class GameObject;

// Runs timed sequences. Each belongs to a component; it stops when the owner's
// scene object is deactivated or destroyed (not when the component is disabled).
class Scheduler {
 public:
  ~Scheduler();
  CoHandle Start(Component& owner, Co co);
  void Stop(CoHandle id);
  int StopOwnedBy(const Component& owner);
  int StopOwnedBy(const GameObject& obj);  // every sequence of every component on obj
  int StopAll();
  void Tick();  // resumes every sequence whose wait is over
  size_t Count() const;
  bool Running(CoHandle id) const;
  // The earliest game time at which a sequence may resume: -infinity when one waits for
  // the next frame or on a condition, +infinity when none waits.
  double NextWakeUp() const;
  uint64_t Resumes() const { return resumes_; }  // sequences resumed so far

 private:
  struct Entry {
    CoHandle id;
    Co::Handle h;
    Ref<Component> owner;
    const Component* ownerKey;
    const GameObject* objectKey;
    bool stopped = false;
    bool running = false;
  };
  void Resume(Entry& e);
  void Sweep();
  std::vector<std::unique_ptr<Entry>> entries_;
  CoHandle nextId_ = 1;
  int depth_ = 0;
  uint64_t resumes_ = 0;
};

}  // namespace eng
