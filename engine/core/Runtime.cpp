/*
 * Owns the scene objects and drives them frame by frame. Step advances the clock, runs input,
 * physics and the components' steps, then sequences and tweens, and last kills, sweeps and draws.
 * Objects built in a batch sleep until it ends; otherwise a component wakes as soon as it is added
 * to an active object. Killing only marks, and Sweep frees later, so raw pointers outlast the step
 * that destroyed their target. Since any step can destroy or build objects, loops that call steps
 * hold Ref handles or go by index.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"

namespace eng {

namespace {
Platform& Owner() { return Platform::Current(); }
}  // namespace

Runtime::Runtime(Options opts)
    : opts_(opts),
      scheduler_(std::make_unique<Scheduler>()),
      tweens_(std::make_unique<TweenManager>()),
      physics_(std::make_unique<Physics2D>()),
      input_(std::make_unique<InputSystem>()),
      screenW_(opts.screenWidth),
      screenH_(opts.screenHeight),
      safeArea_(0, 0, float(opts.screenWidth), float(opts.screenHeight)) {
  // Kept so that the destructor can make the earlier runtime current again when runtimes nest.
  previous_ = Owner().CurrentRuntime();
  Owner().CurrentRuntime(this);
  // A fixed --clock advances with game time.
  Clock::SetGameTimeSource([] { return Runtime::Exists() ? Runtime::Get().clock().time : 0.0; });
}

Runtime::~Runtime() {
  // Tear down while this runtime is still current, so components' destroy steps can
  // reach it.
  Runtime* before = Owner().CurrentRuntime();
  Owner().CurrentRuntime(this);
  // Roots only: Kill takes each root's descendants along.
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->transform().parent()) Kill(o.get());
  scheduler_->StopAll();
  tweens_->KillAll();
  // Objects are freed before the subsystems, so their destructors run while those still exist.
  objects_.clear();
  renderer_.reset();
  input_.reset();
  physics_.reset();
  tweens_.reset();
  scheduler_.reset();
  // If another runtime was current when teardown began, that one stays current.
  Owner().CurrentRuntime((before == this) ? previous_ : before);
}

Runtime& Runtime::Get() {
  Runtime* rt = Owner().CurrentRuntime();
  if (!rt) throw NullReference("no runtime is running");
  return *rt;
}

bool Runtime::Exists() { return Owner().CurrentRuntime() != nullptr; }

void Runtime::ReportStepError(const char* what, const char* msg) { Log::Error(std::string(what) + ": " + msg); }

// ---------------------------------------------------------------- objects

Scene* Runtime::CurrentBuildScene() const {
  // The scene under construction comes first, then the last loaded one in the list, and failing
  // both the scene that survives loads.
  if (buildScene_) return buildScene_;
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
    if ((*it)->loaded_) return it->get();
  return const_cast<Scene*>(&keepAlive_);
}

GameObject* Runtime::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = obj.get();
  raw->scene_ = CurrentBuildScene();
  objects_.push_back(std::move(obj));
  RequestRedraw();
  if (parent) raw->transform().SetParent(parent, false);
  if (batchDepth_ > 0) {
    raw->pending_ = true;
    batch_.push_back(raw);
  }
  return raw;
}

void Runtime::BeginBatch() { ++batchDepth_; }

void Runtime::EndBatch() {
  // Only the outermost end wakes anything: at depth 2 the first call leaves 1 and returns. A call
  // with no batch open does nothing.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  std::vector<GameObject*> built;
  // Emptied first, so a batch opened by an Awake collects into a fresh list.
  built.swap(batch_);
  std::vector<Ref<GameObject>> refs(built.begin(), built.end());
  // Every flag is cleared before the first Awake, so a step that activates or enables another
  // object of this batch takes effect at once.
  for (auto& r : refs)
    if (auto* o = r.get()) o->pending_ = false;
  // Object by object, in creation order: every component wakes and enables before
  // any of them starts (starts run in the next frame step).
  for (auto& r : refs) {
    GameObject* o = r.get();
    if (!o || !o->activeInHierarchy()) continue;
    // Goes by index and rereads the size, because an Awake may add components and move the
    // vector's storage.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!o->activeInHierarchy()) break;
      WakeComponent(c);
      if (c->enabled_ && !c->live_ && o->activeInHierarchy()) EnableComponent(c);
    }
  }
}

GameObject* Runtime::Build(const Template& t, const Vec3* position, Transform* parent) {
  BeginBatch();
  GameObject* root = nullptr;
  try {
    root = t();
  } catch (...) {
    // The depth must come down on a throw too, or objects created later would never wake.
    EndBatch();
    throw;
  }
  // Done while the batch is still open, so Awake already sees the final parent and position.
  if (root) {
    if (parent) root->transform().SetParent(parent, false);
    if (position) root->transform().position(*position);
  }
  EndBatch();
  return root;
}

GameObject* Runtime::Instantiate(const Template& t, Vec3 position, Transform* parent) {
  return Build(t, &position, parent);
}

GameObject* Runtime::Instantiate(const Template& t, Transform* parent) { return Build(t, nullptr, parent); }

void Runtime::OnComponentAdded(Component* c) {
  components_.push_back(c);
  RequestRedraw();
  GameObject* o = c->owner_;
  // A pending object's components are woken by EndBatch, an inactive object's by Activate.
  if (o->pending_ || batchDepth_ > 0 || !o->activeInHierarchy()) return;
  WakeComponent(c);
  // Checked after Awake, which may have disabled the component or deactivated the object.
  if (c->enabled_ && o->activeInHierarchy()) EnableComponent(c);
}

void Runtime::WakeComponent(Component* c) {
  if (c->awoken_ || c->destroyed_) return;
  // Set before the call, so an Awake that throws or leads back here is not run twice.
  c->awoken_ = true;
  Guard("Awake", [&] { c->Awake(); });
}

void Runtime::EnableComponent(Component* c) {
  if (c->live_ || c->destroyed_) return;
  c->live_ = true;
  Guard("OnEnable", [&] { c->OnEnable(); });
  // Start is queued for RunStarts, not called here. The flags keep a component that is switched
  // off and on again from being queued twice, and live_ is false if OnEnable disabled it.
  if (!c->started_ && !c->startQueued_ && c->live_) {
    c->startQueued_ = true;
    startQueue_.push_back(Ref<Component>(c));
  }
}

void Runtime::DisableComponent(Component* c) {
  if (!c->live_) return;
  c->live_ = false;
  Guard("OnDisable", [&] { c->OnDisable(); });
}

void Runtime::SetComponentEnabled(Component* c, bool on) {
  if (c->enabled_ == on) return;
  c->enabled_ = on;
  RequestRedraw();
  GameObject* o = c->owner_;
  // The new flag is kept even so, and EndBatch reads it when the pending object wakes.
  if (o->pending_ || o->destroyed_) return;
  if (on) {
    if (o->activeInHierarchy()) {
      WakeComponent(c);
      EnableComponent(c);
    }
  } else {
    DisableComponent(c);
  }
}

void Runtime::Activate(GameObject* obj) {
  if (!obj->activeInHierarchy() || obj->pending_) return;
  Ref<GameObject> guard(obj);
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    if (!guard || !obj->activeInHierarchy()) return;
    Component* c = obj->components_[i].get();
    WakeComponent(c);
    if (c->enabled_ && obj->activeInHierarchy()) EnableComponent(c);
  }
  // Copied as handles before any child wakes, since a child's step may reparent or destroy its
  // siblings.
  std::vector<Ref<GameObject>> kids;
  for (Transform* t : obj->transform().children()) kids.emplace_back(&t->gameObject());
  for (auto& k : kids)
    if (auto* ko = k.get(); ko && ko->activeSelf_) Activate(ko);
}

void Runtime::Deactivate(GameObject* obj, bool stopSequences) {
  if (stopSequences) scheduler_->StopOwnedBy(*obj);
  // Needs no check for inactive objects: DisableComponent returns at once for a component that is
  // not live.
  for (size_t i = 0; i < obj->components_.size(); ++i) DisableComponent(obj->components_[i].get());
  std::vector<Ref<GameObject>> kids;
  for (Transform* t : obj->transform().children()) kids.emplace_back(&t->gameObject());
  for (auto& k : kids)
    if (auto* ko = k.get()) Deactivate(ko, stopSequences);
}

void Runtime::SetObjectActive(GameObject* obj, bool on) {
  if (obj->activeSelf_ == on || obj->destroyed_) return;
  // Taken before the flag changes, because steps run only when the effective state does. Turning
  // on a child of an inactive parent just stores the flag, and the parent's activation wakes it
  // later.
  const bool wasActive = obj->activeInHierarchy();
  obj->activeSelf_ = on;
  RequestRedraw();
  if (obj->pending_) return;
  if (on && !wasActive && obj->activeInHierarchy()) Activate(obj);
  if (!on && wasActive) Deactivate(obj, true);
}

void Runtime::Destroy(GameObject* obj, float delaySeconds) {
  if (!obj || obj->destroyed_) return;
  // Due in scaled game time: at time 10 a delay of 2 gives 12. A negative delay counts as 0, which
  // makes the object due at the next ProcessDestroys.
  destroys_.push_back({Ref<GameObject>(obj), clock_.time + std::max(0.0f, delaySeconds)});
}

void Runtime::DestroyImmediate(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  Kill(obj);
}

// Children die before their parent's OnDestroy runs, and an object's own handles read as live
// until its OnDestroy steps are done.
void Runtime::Kill(GameObject* obj) {
  if (obj->destroyed_) return;
  Ref<GameObject> guard(obj);
  if (obj->activeInHierarchy() && !obj->pending_) Deactivate(obj, true);
  // Also catches sequences started by OnDisable, and those of objects that were inactive or
  // pending and so skipped Deactivate.
  scheduler_->StopOwnedBy(*obj);
  // Set before any OnDestroy, so a step that kills this object again returns at once.
  obj->destroyed_ = true;
  std::vector<Ref<GameObject>> kids;
  for (Transform* t : obj->transform().children()) kids.emplace_back(&t->gameObject());
  for (auto& k : kids)
    if (auto* ko = k.get()) Kill(ko);
  for (auto& c : obj->components_) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    // A component that never woke gets no OnDestroy.
    if (c->awoken_) Guard("OnDestroy", [&] { c->OnDestroy(); });
  }
  // Leaves the parent's child list, which would otherwise still point here after the sweep.
  obj->transform().SetParent(nullptr, true);
  for (auto& c : obj->components_) c->MarkDead();
  obj->transform().MarkDead();
  obj->MarkDead();
  needSweep_ = true;
  RequestRedraw();
}

void Runtime::DestroyComponent(Component* c) {
  if (!c || c->destroyed_) return;
  DisableComponent(c);
  scheduler_->StopOwnedBy(*c);
  // It stays in both component lists until Sweep, so a loop that is calling its step keeps valid
  // indexes.
  c->destroyed_ = true;
  if (c->awoken_) Guard("OnDestroy", [&] { c->OnDestroy(); });
  c->MarkDead();
  needSweep_ = true;
  RequestRedraw();
}

void Runtime::ProcessDestroys(bool all) {
  if (destroys_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& d : destroys_) {
    if (!d.obj) continue;
    if (all || clock_.Reached(d.due))
      due.push_back(d);
    else
      later.push_back(d);
  }
  // Swapped before the kills, so a Destroy called from an OnDestroy joins the list for a later
  // pass and not the one being walked.
  destroys_.swap(later);
  for (auto& d : due)
    if (auto* o = d.obj.get()) Kill(o);
}

void Runtime::Sweep() {
  if (!needSweep_) return;
  needSweep_ = false;
  // Must come before the erasures below: these are raw pointers, and the test reads destroyed_
  // through them.
  components_.erase(std::remove_if(components_.begin(), components_.end(), [](Component* c) { return c->destroyed_; }),
                    components_.end());
  for (auto& o : objects_) {
    if (o->destroyed_) continue;
    auto& cs = o->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->destroyed_; }), cs.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; }),
                 objects_.end());
}

void Runtime::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  Transform* t = &obj->transform();
  while (t->parent()) t = t->parent();
  // Set on the root, where scene() looks, so the whole tree is kept.
  t->gameObject().scene_ = &keepAlive_;
}

GameObject* Runtime::Find(std::string_view name) const {
  // An active match wins wherever it stands in the list; the first inactive one is only the
  // fallback. The tag searches below never return inactive objects.
  GameObject* inactive = nullptr;
  for (auto& o : objects_) {
    if (o->destroyed_ || o->name_ != name) continue;
    Scene* s = o->scene();
    if (s && !s->loaded_) continue;
    if (o->activeInHierarchy()) return o.get();
    if (!inactive) inactive = o.get();
  }
  return inactive;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Runtime::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->destroyed_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

void Runtime::SetRenderer(std::unique_ptr<Renderer> r) {
  renderer_ = std::move(r);
  RequestRedraw();
}

void Runtime::PauseApp(bool paused) {
  RequestFrame();
  std::vector<Ref<Component>> live;
  for (Component* c : components_)
    if (c->live_) live.emplace_back(c);
  for (auto& r : live)
    if (auto* c = r.get()) Guard("OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

// ---------------------------------------------------------------- frame

void Runtime::RunStarts() {
  // Starts queued while starting (objects built by a Start) run in this pass too, so
  // they begin before their first frame step.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    // Cleared even if Start is skipped, so a component disabled before its Start can be queued
    // again when enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    Guard("Start", [&] { c->Start(); });
  }
  startQueue_.clear();
}

void Runtime::RunUpdates() {
  // Fixed at the start: components added by an Update wait for the next frame, after their Start.
  const size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->destroyed_ || !c->live_ || !c->started_) continue;
    Guard("Update", [&] { c->Update(); });
  }
}

void Runtime::Step(double dt) {
  Platform& owner = Owner();
  Runtime* before = owner.CurrentRuntime();
  owner.CurrentRuntime(this);
  // With dt 0.02 and timeScale 0.5, game time advances by 0.01 and unscaled time by 0.02.
  const double scaled = dt * clock_.timeScale;
  clock_.unscaledDeltaTime = float(dt);
  clock_.deltaTime = float(scaled);
  clock_.unscaledTime += dt;
  clock_.time += scaled;
  ++clock_.frameCount;
  // What this frame asks for carries to the next one; what was asked before it is
  // this frame's to answer.
  frameAsked_ = false;
  changedThisFrame_ = false;

  if (input_->pressPending())
    RequestRedraw();
  else if (input_->pending())
    RequestFrame();
  Guard("input", [&] { input_->ProcessFrame(*this); });
  Guard("physics", [&] { physics_->Step(*this, clock_.deltaTime); });
  RunStarts();
  RunUpdates();
  Guard("web", [&] { owner.Poll(); });
  const uint64_t resumesBefore = scheduler_->Resumes();
  Guard("sequences", [&] { scheduler_->Tick(); });
  // A sequence that resumed needs a further frame; one that is merely waiting does not ask for it.
  if (scheduler_->Resumes() != resumesBefore) RequestFrame();
  Guard("tweens", [&] { tweens_->Tick(clock_.deltaTime); });
  // Comes after every step, so an object destroyed in Update still gets this frame's sequences and
  // tweens but is gone before drawing.
  ProcessDestroys(false);
  Sweep();
  changedLastFrame_ = changedThisFrame_;
  if (renderThisFrame && (!drawOnDemand || redraw_)) RenderNow();
  owner.CurrentRuntime(before);
}

void Runtime::RenderNow() {
  rendering_ = true;
  std::vector<Ref<Component>> live;
  for (Component* c : components_)
    if (c->live_ && c->started_) live.emplace_back(c);
  for (auto& r : live)
    if (auto* c = r.get()) Guard("OnGUI", [&] { c->OnGUI(); });
  // With no renderer the redraw request stays set, to be answered once there is one.
  if (renderer_) {
    Guard("render", [&] { renderer_->Render(*this); });
    ++framesDrawn_;
    redraw_ = false;
  }
  rendering_ = false;
}

}  // namespace eng
