/*
 * Builds tweens for transforms, for things with alpha or colour, and for free values. Each factory
 * fills a Setup with a key, an end value and a getter and setter, then adds it to the current
 * runtime's TweenManager; the TweenRef that comes back takes the chained settings. Lambdas made
 * for engine objects hold them by reference, so the life token is what stops the tween before it
 * touches a destroyed target.
 */
#pragma once
#include <concepts>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/Types.h"
#include "engine/tween/TweenManager.h"

// Tween factories in the spirit of DOTween: tween::Scale(t, {1.1f, 1.1f, 1}, 0.6f)
// .SetLoops(-1, LoopType::Yoyo). The default ease is out-quad.
namespace eng::tween {

inline TweenManager& Manager() { return Runtime::Get().tweens(); }

// One Vec3 of a transform, read and written through the given members.
inline TweenRef TransformTween(Transform& t, Vec3 to, float duration, Vec3 (Transform::*get)() const,
                               void (Transform::*set)(Vec3)) {
  TweenManager::Setup s;
  // Scale, Rotate and Move on one transform share this key, so Kill(&t) stops them all.
  s.target = &t;
  s.life = t.Token();
  s.dims = 3;
  s.to = {to.x, to.y, to.z, 0};
  s.get = [&t, get](std::array<float, 4>& v) {
    Vec3 c = (t.*get)();
    v = {c.x, c.y, c.z, 0};
  };
  s.set = [&t, set](const std::array<float, 4>& v) { (t.*set)({v[0], v[1], v[2]}); };
  s.duration = duration;
  return Manager().Add(std::move(s));
}

inline TweenRef Scale(Transform& t, Vec3 to, float duration) {
  // Getter and setter share a name; the parameter types of TransformTween pick the right overload
  // for each.
  return TransformTween(t, to, duration, &Transform::localScale, &Transform::localScale);
}

inline TweenRef Scale(Transform& t, float to, float duration) { return Scale(t, Vec3{to, to, to}, duration); }

// Local euler angles in degrees (z is the 2D turn).
inline TweenRef Rotate(Transform& t, Vec3 to, float duration) {
  // Each angle is interpolated as a plain number: from 350 to 10 it turns back through 180 rather
  // than taking the short way.
  return TransformTween(t, to, duration, &Transform::localEulerAngles, &Transform::localEulerAngles);
}

inline TweenRef Move(Transform& t, Vec3 to, float duration) {
  return TransformTween(t, to, duration, &Transform::position, &Transform::position);
}

template <class T>
concept HasAlpha = requires(T& x, float a) {
  { x.alpha() } -> std::convertible_to<float>;
  x.alpha(a);
};
template <class T>
concept HasColor = requires(T& x, Color c) {
  { x.color() } -> std::convertible_to<Color>;
  x.color(c);
};

// Alpha of a sprite, text, image (anything with a colour) or a group.
template <class T>
  requires HasAlpha<T> || HasColor<T>
TweenRef Fade(T& target, float to, float duration) {
  TweenManager::Setup s;
  s.target = &target;
  s.life = target.Token();
  s.dims = 1;
  s.to = {to, 0, 0, 0};
  // A type that offers both alpha and colour is faded through alpha.
  if constexpr (HasAlpha<T>) {
    s.get = [&target](std::array<float, 4>& v) { v[0] = target.alpha(); };
    s.set = [&target](const std::array<float, 4>& v) { target.alpha(v[0]); };
  } else {
    s.get = [&target](std::array<float, 4>& v) { v[0] = target.color().a; };
    s.set = [&target](const std::array<float, 4>& v) {
      // Read again on each step, so changes made to red, green or blue during the fade are kept.
      Color c = target.color();
      c.a = v[0];
      target.color(c);
    };
  }
  s.duration = duration;
  return Manager().Add(std::move(s));
}

template <HasColor T>
TweenRef ColorTo(T& target, Color to, float duration) {
  TweenManager::Setup s;
  s.target = &target;
  s.life = target.Token();
  s.dims = 4;
  s.to = {to.r, to.g, to.b, to.a};
  s.get = [&target](std::array<float, 4>& v) {
    Color c = target.color();
    v = {c.r, c.g, c.b, c.a};
  };
  // Alpha is written too, so beside a Fade on the same target, whichever tween was added later
  // decides the alpha each frame.
  s.set = [&target](const std::array<float, 4>& v) { target.color({v[0], v[1], v[2], v[3]}); };
  s.duration = duration;
  return Manager().Add(std::move(s));
}

// A free value; `owner` (may be null) keys and bounds its life.
inline TweenRef Value(const Object* owner, float from, float to, float duration, std::function<void(float)> set) {
  TweenManager::Setup s;
  s.target = owner;
  // Without an owner there is no token, and the tween runs until it finishes or is killed.
  if (owner) s.life = owner->Token();
  s.dims = 1;
  s.to = {to, 0, 0, 0};
  // The start comes from the argument, as there is nothing to read back; set is first called on a
  // later frame, not here.
  s.get = [from](std::array<float, 4>& v) { v[0] = from; };
  s.set = [set = std::move(set)](const std::array<float, 4>& v) { set(v[0]); };
  s.duration = duration;
  return Manager().Add(std::move(s));
}

inline int Kill(const void* target) { return Manager().Kill(target); }
inline int KillAll() { return Manager().KillAll(); }

}  // namespace eng::tween
