#pragma once
#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/time/Co.h"

namespace eng {

class GameObject;
class Transform;
class Collider2D;

// A behaviour attached to a scene object. The runtime calls its steps; every call is
// guarded, so an exception ends that step only and is logged.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  bool enabled() const { return enabled_; }
  void enabled(bool on);
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;

  // Starts a timed sequence owned by this component's scene object; it runs at once
  // up to its first wait.
  CoHandle StartCoroutine(Co co);
  void StopCoroutine(CoHandle h);
  void StopAllCoroutines();

  // Steps. Pointer steps come to a component whose object carries the collider that
  // the pointer went down on.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnGUI() {}
  virtual void OnPointerDown() {}
  virtual void OnPointerDrag() {}
  virtual void OnPointerUp() {}
  // The platform took the press away; a step that only cares that the press ended
  // hears it as the release.
  virtual void OnPointerCancel() { OnPointerUp(); }
  virtual void OnContactBegin(Collider2D& /*other*/) {}
  virtual void OnContactEnd(Collider2D& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

 protected:
  // Writes a property that is drawn: a real change asks the runtime for a redraw, an
  // unchanged write (a value set every frame) does not.
  template <class T, class V>
  void SetDrawn(T& field, V&& value) {
    if (field == value) return;
    field = std::forward<V>(value);
    PictureChanged();
  }
  void PictureChanged() const;

 private:
  friend class GameObject;
  friend class Runtime;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable called, OnDisable not since
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
};

}  // namespace eng

// GetComponent<T> is defined with GameObject; every user of a component gets both.
#include "engine/core/GameObject.h"
