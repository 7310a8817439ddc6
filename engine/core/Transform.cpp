/*
 * Maintains the parent and child links of scene objects and converts positions, turns and scales
 * between local and world space. World values are not stored: each read walks up the parent chain,
 * so moving a parent needs no update of its children. Writes end in Touch, which bumps the version
 * and asks the runtime for a redraw when something visible changed.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <numbers>

namespace eng {

namespace {
Vec2 Rotate(Vec2 p, float degrees) {
  if (degrees == 0.0f) return p;
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World values must be read before the links change, since they are computed through the old
  // parent.
  const Vec3 world = position();
  const Vec3 worldEuler = eulerAngles();
  const Vec3 worldScale = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    Vec3 pe = parent_ ? parent_->eulerAngles() : Vec3{};
    // A world scale of 6 under a parent scale of 2 gives a local 3. An axis where the parent's
    // scale is 0 keeps the world value instead of dividing by zero.
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                   ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    localEuler_ = worldEuler - pe;
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  }
  Touch(true);
}

void Transform::Touch(bool drawnChange) {
  ++version_;
  if (drawnChange) owner_->runtime().RequestRedraw();
}

void Transform::localPosition(Vec3 v) {
  const bool changed = !(v == localPosition_);
  localPosition_ = v;
  Touch(changed);
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::position(Vec3 world) { localPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

void Transform::localScale(Vec3 v) {
  const bool changed = !(v == localScale_);
  localScale_ = v;
  Touch(changed);
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

void Transform::localEulerAngles(Vec3 v) {
  const bool changed = !(v == localEuler_);
  localEuler_ = v;
  Touch(changed);
}

// Angles are added per axis and never wrapped: 200 under a parent at 200 reads 400.
Vec3 Transform::eulerAngles() const {
  Vec3 e = localEuler_;
  for (Transform* p = parent_; p; p = p->parent_) e = e + p->localEuler_;
  return e;
}

void Transform::eulerAngles(Vec3 world) { localEulerAngles(parent_ ? world - parent_->eulerAngles() : world); }

// Scales, then turns by z only, then moves. With scale 2, turn 90 and position (5, 0), the point
// (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec3 Transform::ApplyLocal(Vec3 p) const {
  Vec2 r = Rotate({p.x * localScale_.x, p.y * localScale_.y}, localEuler_.z);
  return {localPosition_.x + r.x, localPosition_.y + r.y, localPosition_.z + p.z * localScale_.z};
}

// Undoes ApplyLocal in reverse order: move back, turn back, divide. An axis with scale 0 is passed
// on undivided, so the result stays finite.
Vec3 Transform::InverseLocal(Vec3 p) const {
  Vec2 r = Rotate({p.x - localPosition_.x, p.y - localPosition_.y}, -localEuler_.z);
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  return {div(r.x, localScale_.x), div(r.y, localScale_.y), div(p.z - localPosition_.z, localScale_.z)};
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = ApplyLocal(local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // The outermost ancestor is undone first, the mirror of TransformPoint, which applies the
  // innermost first.
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  return InverseLocal(p);
}

uint64_t Transform::Version() const {
  // A sum over the chain: own 3 plus parent 2 reads 5, and one write to the parent makes it 6
  // without visiting the children.
  uint64_t v = version_;
  for (Transform* p = parent_; p; p = p->parent_) v += p->version_;
  return v;
}

}  // namespace eng
