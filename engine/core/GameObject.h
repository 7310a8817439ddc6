/*
 * Defines the scene object, which owns its components and one transform and finds components by
 * their dynamic type. Adding a component hands it to the runtime, which wakes it now or later.
 * Destroyed components stay in the list until the runtime sweeps, so the lookups skip them.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;
class Runtime;

// A scene object: name, tag, active flag, transform and components.
class GameObject : public Object {
 public:
  GameObject(Runtime& rt, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void layer(int l);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Scene* scene() const;
  bool destroyed() const { return destroyed_; }

  // On an active object outside a batch, Awake and OnEnable have already run when this returns, so
  // values set through the returned pointer come too late for them.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }

  // Returns the first match in the order added. T may be a base class, since the test is a
  // dynamic_cast.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) return p;
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) out.push_back(p);
    return out;
  }

  // Searches this object and then its descendants, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = true) const {
    // An inactive object ends the search of its whole branch, because its descendants are inactive
    // too.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* p = GetComponent<T>()) return p;
    for (Transform* ch : transform_.children())
      if (auto* p = ch->gameObject().template GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Runtime& runtime() const { return *rt_; }

 private:
  friend class Runtime;
  void Attach(std::unique_ptr<Component> c);

  Runtime* rt_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  // Set by Kill; the object itself is freed in a later sweep.
  bool destroyed_ = false;
  bool pending_ = false;  // built inside a batch, not yet woken
  Scene* scene_ = nullptr;
  Transform transform_;
  // Declared after transform_, so the components are freed first, while the transform still
  // exists.
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace eng
