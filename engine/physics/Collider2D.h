#pragma once
#include "engine/core/Component.h"
#include "engine/core/Types.h"

class b2Body;
class b2Fixture;

namespace eng {

// Marks its scene object's colliders as a moving body (gravity off, never asleep),
// so contacts with static colliders are found while game code moves it.
class Rigidbody2D : public Component {
 public:
  float gravityScale = 0;
};

// Base of the 2D colliders: a contact area whose begin and end are reported to the
// components of both objects after the physics step.
class Collider2D : public Component {
 public:
  bool isTrigger = true;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  virtual bool OverlapPoint(Vec2 world) const = 0;
  b2Body* body() const { return body_; }

 protected:
  friend class Physics2D;
  virtual void BuildFixture() = 0;
  void Rebuild();
  b2Body* body_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  Vec3 syncedPos_{};
  Vec3 syncedScale_{};
  float syncedAngle_ = 0;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void size(Vec2 s);
  Vec2 offset() const { return offset_; }
  void offset(Vec2 o);
  bool OverlapPoint(Vec2 world) const override;

 protected:
  void BuildFixture() override;

 private:
  Vec2 size_{1, 1};
  Vec2 offset_{};
};

}  // namespace eng
