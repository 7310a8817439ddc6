#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {

class GameObject;

// Position, rotation (degrees; z is the 2D turn) and scale of a scene object,
// relative to its parent.
class Transform : public Object {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);

  Vec3 localPosition() const { return localPosition_; }
  void localPosition(Vec3 v);
  Vec3 position() const;
  void position(Vec3 world);

  Vec3 localScale() const { return localScale_; }
  void localScale(Vec3 v);
  Vec3 lossyScale() const;

  Vec3 localEulerAngles() const { return localEuler_; }
  void localEulerAngles(Vec3 v);
  Vec3 eulerAngles() const;
  void eulerAngles(Vec3 world);

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Bumped on every change of this transform or an ancestor's; lets systems that
  // mirror positions (physics) notice a teleport cheaply.
  uint64_t Version() const;

 private:
  friend class GameObject;
  // Every write bumps the version; a write that moves, turns or scales asks for a redraw.
  void Touch(bool drawnChange);
  Vec3 ApplyLocal(Vec3 p) const;
  Vec3 InverseLocal(Vec3 p) const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Vec3 localScale_{1, 1, 1};
  Vec3 localEuler_{};
  uint64_t version_ = 0;
};

}  // namespace eng
