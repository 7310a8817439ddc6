/*
 * Forwards a component's calls to its owner, or through it to the runtime and scheduler. owner_ is
 * null until the component is attached, so apart from PictureChanged none of these may be called
 * from a constructor.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/time/Scheduler.h"

namespace eng {

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(const std::string& t) const { return owner_->CompareTag(t); }

// A constructor may set a drawn property before there is an owner; attaching asks for a redraw
// anyway.
void Component::PictureChanged() const {
  if (owner_) owner_->runtime().RequestRedraw();
}

void Component::enabled(bool on) { owner_->runtime().SetComponentEnabled(this, on); }

CoHandle Component::StartCoroutine(Co co) { return owner_->runtime().scheduler().Start(*this, std::move(co)); }
void Component::StopCoroutine(CoHandle h) { owner_->runtime().scheduler().Stop(h); }
void Component::StopAllCoroutines() { owner_->runtime().scheduler().StopOwnedBy(*this); }

}  // namespace eng
