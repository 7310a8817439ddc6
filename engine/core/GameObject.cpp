/*
 * Answers questions that depend on the chain of parents by walking the transforms, and leaves
 * waking and sleeping to the runtime.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Runtime.h"

namespace eng {

GameObject::GameObject(Runtime& rt, std::string name) : rt_(&rt), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  if (!activeSelf_ || destroyed_) return false;
  for (Transform* p = transform_.parent(); p; p = p->parent())
    if (!p->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::layer(int l) {
  if (l == layer_) return;
  layer_ = l;
  rt_->RequestRedraw();  // cameras cull by layer
}

void GameObject::SetActive(bool on) { rt_->SetObjectActive(this, on); }

// Only the root's scene_ counts, so a child moved under another root changes scene with it.
Scene* GameObject::scene() const {
  const Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject().scene_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // Must precede OnComponentAdded, which reads the owner and may run Awake at once.
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  rt_->OnComponentAdded(raw);
}

}  // namespace eng
