/*
 * Turns queued pointer events into calls on the UI or on the components of the object under the
 * pointer, once per ProcessFrame. A press is offered to the UI first; if the UI does not take it,
 * the nearest object hit is held and gets the drags and the final up or cancel. The Input
 * functions at the end read the same state from the current runtime.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerRouting.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace eng {

namespace {
// Calls one pointer step on every live component of obj; a step may destroy or
// disable any of them, so each is looked up through its handle.
template <class Step>
void Send(Runtime& rt, GameObject& obj, const char* what, Step step) {
  // Each call has its own Guard, so a component that throws does not keep the others from getting
  // the step.
  std::vector<Ref<Component>> comps;
  for (auto& c : obj.components()) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) rt.Guard(what, [&] { step(*c); });
}
}  // namespace

int InputSystem::touchCount() const {
  int n = 0;
  for (auto& f : down_)
    if (f.touch) ++n;
  // down_ records every finger even with multi-touch off, so three touches are reported as 1 here.
  if (!multiTouch_) return std::min(n, 1);
  return n;
}

GameObject* InputSystem::Pick(Runtime& rt, Vec2 screen) const {
  float cameraZ = 0;
  Vec2 world;
  if (!routing::ScreenToWorld(rt, screen, world, cameraZ)) return nullptr;
  GameObject* best = nullptr;
  float bestDepth = std::numeric_limits<float>::max();
  for (Collider2D* c : rt.physics().OverlapPointAll(world)) {
    // The smallest depth in front of the camera wins: with the camera at z -10, an object at z 0
    // (depth 10) beats one at z 5 (depth 15). On equal depth the first one in the overlap list
    // stays.
    const float depth = c->transform().position().z - cameraZ;
    if (depth < 0) continue;  // behind the camera
    if (depth < bestDepth) {
      bestDepth = depth;
      best = &c->gameObject();
    }
  }
  return best;
}

void InputSystem::Down(Runtime& rt, const PointerEvent& e) {
  // A new press with a reused finger id drops the old cancel mark, otherwise its own Up would be
  // swallowed.
  std::erase(cancelled_, e.finger);
  down_.push_back({e.finger, e.touch});
  // With multi-touch off, a second finger is only recorded in down_ while the first is active.
  // With it on, the latest press becomes the active one.
  if (!multiTouch_ && activeFinger_ >= 0 && activeFinger_ != e.finger) return;
  activeFinger_ = e.finger;
  position_ = e.position;
  primaryDown_ = true;
  downThisFrame_ = true;
  if (routing::UiPointerDown(rt, e.position)) {
    uiPressed_ = true;
    return;
  }
  GameObject* obj = Pick(rt, e.position);
  if (!obj) return;
  held_ = Ref<GameObject>(obj);
  Send(rt, *obj, "OnPointerDown", [](Component& c) { c.OnPointerDown(); });
}

void InputSystem::Up(Runtime& rt, const PointerEvent& e) {
  // The press of this finger already ended in Cancel, so its late Up uses up the mark and does
  // nothing else.
  if (auto it = std::find(cancelled_.begin(), cancelled_.end(), e.finger); it != cancelled_.end()) {
    cancelled_.erase(it);
    return;
  }
  Release(rt, e, false);
}

void InputSystem::Cancel(Runtime& rt, const PointerEvent& e) {
  // Ids are copied first because Release erases from down_.
  std::vector<int> ids;
  for (const Finger& f : down_)
    if (e.finger == PointerEvent::AllFingers || f.id == e.finger) ids.push_back(f.id);
  for (int id : ids) {
    cancelled_.push_back(id);
    Release(rt, {PointerEvent::Type::Cancel, position_, id, e.touch}, true);
  }
}

void InputSystem::Release(Runtime& rt, const PointerEvent& e, bool cancelled) {
  down_.erase(std::remove_if(down_.begin(), down_.end(), [&](const Finger& f) { return f.id == e.finger; }),
              down_.end());
  // Lifting a finger other than the active one only removes its record; the press goes on.
  if (activeFinger_ >= 0 && activeFinger_ != e.finger) return;
  activeFinger_ = -1;
  primaryDown_ = false;
  // A cancel is no release of the button: it leads nowhere, it only ends the press.
  if (!cancelled) {
    position_ = e.position;
    upThisFrame_ = true;
  }
  if (uiPressed_) {
    uiPressed_ = false;
    if (cancelled)
      routing::UiPointerCancel(rt);
    else
      routing::UiPointerUp(rt, e.position);
  }
  if (GameObject* obj = held_.get()) {
    // Cleared before the steps run, so they already see the press as over.
    held_.reset();
    if (cancelled)
      Send(rt, *obj, "OnPointerCancel", [](Component& c) { c.OnPointerCancel(); });
    else
      Send(rt, *obj, "OnPointerUp", [](Component& c) { c.OnPointerUp(); });
  }
  // Drops the handle of an object that was destroyed while held and so skipped the block above.
  held_.reset();
}

// Ups and cancels count as well as downs; only moves do not.
bool InputSystem::pressPending() const {
  for (const auto& e : queue_)
    if (e.type != PointerEvent::Type::Move) return true;
  return false;
}

void InputSystem::ProcessFrame(Runtime& rt) {
  // Both flags last until the next call, and both can be set together when a press and its release
  // arrive in one frame.
  downThisFrame_ = false;
  upThisFrame_ = false;
  std::vector<PointerEvent> events;
  // The queue is emptied before any step runs, so an event queued by a step waits for the next
  // frame.
  events.swap(queue_);
  for (const auto& e : events) {
    switch (e.type) {
      case PointerEvent::Type::Down: Down(rt, e); break;
      case PointerEvent::Type::Up: Up(rt, e); break;
      case PointerEvent::Type::Cancel: Cancel(rt, e); break;
      case PointerEvent::Type::Move:
        if (multiTouch_ || activeFinger_ < 0 || activeFinger_ == e.finger) position_ = e.position;
        break;
    }
  }
  // Sent once a frame after all events, also when the pointer did not move. A press released
  // within the same frame gets no drag.
  if (GameObject* obj = held_.get(); obj && primaryDown_)
    Send(rt, *obj, "OnPointerDrag", [](Component& c) { c.OnPointerDrag(); });
}

Vec2 Input::mousePosition() { return Runtime::Get().input().position(); }
int Input::touchCount() { return Runtime::Get().input().touchCount(); }
// Only button 0 is tracked; any other number gives false.
bool Input::GetMouseButtonUp(int button) { return button == 0 && Runtime::Get().input().mouseButtonUp(); }
bool Input::GetMouseButtonDown(int button) { return button == 0 && Runtime::Get().input().mouseButtonDown(); }
bool Input::GetMouseButton(int button) { return button == 0 && Runtime::Get().input().mouseButton(); }
bool Input::multiTouchEnabled() { return Runtime::Get().input().multiTouchEnabled(); }
void Input::multiTouchEnabled(bool on) { Runtime::Get().input().multiTouchEnabled(on); }

}  // namespace eng
