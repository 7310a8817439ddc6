#pragma once
#include <memory>
#include <stdexcept>
#include <string>

namespace eng {

class Runtime;

// Thrown when code reaches through a handle whose object has been destroyed. The
// runtime's step guard catches it like any other platform error.
struct NullReference : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Shared liveness flag: handles keep the token, not the object, alive.
struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { token_->alive = false; }

  bool Alive() const { return token_->alive; }
  const std::shared_ptr<LifeToken>& Token() const { return token_; }

 protected:
  friend class Runtime;
  void MarkDead() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

// Weak handle to a scene object or component: reads as empty once its target is
// destroyed, and compares equal to nullptr then.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), token_(p ? p->Token() : nullptr) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) throw NullReference("reference to a destroyed or missing object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; token_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace eng
