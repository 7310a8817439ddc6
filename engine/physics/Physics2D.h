#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"

class b2World;

namespace eng {

class Runtime;
class Collider2D;

// The 2D world over Box2D. Every collider is a sensor: only overlaps matter. Contacts
// found during the step are queued and delivered after it, since a body must not be
// changed inside a Box2D callback.
class Physics2D {
 public:
  Physics2D();
  ~Physics2D();

  void Step(Runtime& rt, float dt);
  // Colliders whose area holds the world point, enabled ones only.
  std::vector<Collider2D*> OverlapPointAll(Vec2 world) const;
  b2World& world() { return *world_; }

  // Used by colliders.
  void Register(Collider2D* c);
  void Unregister(Collider2D* c);
  void QueueContact(Collider2D* a, Collider2D* b, bool begin);
  void DeliverContacts();

 private:
  struct Listener;
  struct Event {
    Ref<Collider2D> a, b;
    bool begin;
  };
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::vector<Collider2D*> colliders_;
  std::vector<Event> events_;
};

}  // namespace eng
