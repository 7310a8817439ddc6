#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

// A base for a component T that must exist once. The registered instance is a weak
// handle, so it reads as empty once its object is destroyed.
template <class T>
class Singleton : public eng::Component {
 public:
  // The registered T; else the first active T of the loaded scenes; else a T on a
  // new scene object named after T.
  static T* Instance() {
    if (T* t = m_instance.get()) return t;
    for (T* c : eng::RT().template FindComponents<T>())
      if (c->enabled() && c->gameObject().activeInHierarchy()) {
        m_instance = c;
        return c;
      }
    eng::GameObject* obj = eng::RT().CreateObject(TypeName());
    T* created = obj->template AddComponent<T>();
    m_instance = created;
    return created;
  }

  // Wake rule: an instance already registered (even this one, registered by Instance
  // before it woke) means this object goes.
  void Awake() override {
    if (m_instance.get()) {
      eng::RT().Destroy(&gameObject());
      return;
    }
    m_instance = static_cast<T*>(this);
    if (dontDestroy) {
      transform().SetParent(nullptr);
      eng::RT().DontDestroyOnLoad(&gameObject());
    }
  }

  // Set by the scene: whether the one instance survives scene loads.
  void DontDestroy(bool on) { dontDestroy = on; }

 protected:
  static std::string TypeName() {
    int status = 0;
    char* raw = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : typeid(T).name();
    std::free(raw);
    return name;
  }

  static inline eng::Ref<T> m_instance;

 private:
  bool dontDestroy = false;
};
