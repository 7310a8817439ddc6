/*
 * Mirrors game transforms into Box2D bodies, steps the world and tells components which overlaps
 * began or ended. A collider registers and builds its body when enabled, and destroys the body and
 * unregisters when disabled. Step first copies changed transforms into the bodies, then runs
 * Box2D, whose listener only queues events, and DeliverContacts hands them out once the step is
 * over. The fixture's user data holds the collider's address, which is how a contact finds its way
 * back to game objects.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"

namespace eng {

namespace {
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
}  // namespace

struct Physics2D::Listener : b2ContactListener {
  Physics2D* owner;
  explicit Listener(Physics2D* o) : owner(o) {}
  void BeginContact(b2Contact* c) override {
    owner->QueueContact(ColliderOf(c->GetFixtureA()), ColliderOf(c->GetFixtureB()), true);
  }
  void EndContact(b2Contact* c) override {
    owner->QueueContact(ColliderOf(c->GetFixtureA()), ColliderOf(c->GetFixtureB()), false);
  }
};

Physics2D::Physics2D() : world_(std::make_unique<b2World>(b2Vec2(0, 0))), listener_(std::make_unique<Listener>(this)) {
  world_->SetContactListener(listener_.get());
}

// listener_ is declared after world_ and so dies before it; detaching it first leaves the world no
// dangling pointer. Clearing body_ makes a later OnDestroy skip OnDisable, so the collider does
// not reach for this world.
Physics2D::~Physics2D() {
  world_->SetContactListener(nullptr);
  for (Collider2D* c : colliders_) {
    c->body_ = nullptr;
    c->fixture_ = nullptr;
  }
}

void Physics2D::Register(Collider2D* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void Physics2D::Unregister(Collider2D* c) { colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end()); }

void Physics2D::QueueContact(Collider2D* a, Collider2D* b, bool begin) {
  if (!a || !b) return;
  events_.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b), begin});
}

void Physics2D::Step(Runtime& /*rt*/, float dt) {
  // Mirror positions that game code set since the last step (cards are moved by hand).
  for (Collider2D* c : colliders_) {
    if (!c->body_) continue;
    Transform& t = c->transform();
    const Vec3 p = t.position();
    const Vec3 s = t.lossyScale();
    const float a = t.eulerAngles().z;
    // The scale is baked into the fixture's size, which SetTransform cannot change, so the body is
    // built anew. Rebuild also records position and angle, which is why the rest is skipped.
    if (!(s == c->syncedScale_)) {
      c->Rebuild();
      continue;
    }
    if (!(p == c->syncedPos_) || a != c->syncedAngle_) {
      c->body_->SetTransform(b2Vec2(p.x, p.y), a * std::numbers::pi_v<float> / 180.0f);
      c->body_->SetAwake(true);
      c->syncedPos_ = p;
      c->syncedAngle_ = a;
    }
  }
  // A frame with dt 0 still steps, by a millionth of a second, so overlaps are updated. One
  // iteration of each kind is enough, since sensors give the solver nothing to push apart.
  world_->Step(dt > 0 ? dt : 1e-6f, 1, 1);
  DeliverContacts();
}

void Physics2D::DeliverContacts() {
  std::vector<Event> events;
  // Handlers may queue more contacts, for example by disabling a collider. Those land in the
  // emptied events_ and wait for the next delivery instead of growing the list being walked.
  events.swap(events_);
  auto deliver = [](Collider2D* to, Collider2D& other, bool begin) {
    GameObject& obj = to->gameObject();
    // Works on a copy of the list, because a handler may add or remove components while it is
    // being walked.
    std::vector<Ref<Component>> comps;
    for (auto& c : obj.components()) comps.emplace_back(c.get());
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c || !c->isActiveAndEnabled()) continue;
      obj.runtime().Guard(begin ? "OnContactBegin" : "OnContactEnd", [&] {
        if (begin)
          c->OnContactBegin(other);
        else
          c->OnContactEnd(other);
      });
    }
  };
  for (auto& e : events) {
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (a && b) {
      deliver(a, *b, e.begin);
      // Both refs are read again because the first object's handlers may have destroyed either
      // collider.
      if ((b = e.b.get()) && (a = e.a.get())) deliver(b, *a, e.begin);
    }
  }
}

// Results come in registration order, not by distance; sorting is left to the caller.
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 p) const {
  std::vector<Collider2D*> out;
  for (Collider2D* c : colliders_)
    if (c->body_ && c->isActiveAndEnabled() && c->OverlapPoint(p)) out.push_back(c);
  return out;
}

// ---------------------------------------------------------------- colliders

void Collider2D::OnEnable() {
  Physics2D& ph = gameObject().runtime().physics();
  ph.Register(this);
  Rebuild();
}

void Collider2D::OnDisable() {
  Physics2D& ph = gameObject().runtime().physics();
  if (body_) ph.world().DestroyBody(body_);  // ends its contacts; the listener queues them
  body_ = nullptr;
  fixture_ = nullptr;
  ph.Unregister(this);
}

void Collider2D::OnDestroy() {
  if (body_) OnDisable();
}

void Collider2D::Rebuild() {
  b2World& w = gameObject().runtime().physics().world();
  if (body_) w.DestroyBody(body_);
  body_ = nullptr;
  fixture_ = nullptr;
  Transform& t = transform();
  const Vec3 p = t.position();
  b2BodyDef def;
  // Box2D makes no contacts between two static bodies, so at least one of a pair needs a
  // Rigidbody2D. The type is chosen only here: one added later counts from the next rebuild.
  def.type = GetComponent<Rigidbody2D>() ? b2_dynamicBody : b2_staticBody;
  def.position.Set(p.x, p.y);
  def.angle = t.eulerAngles().z * std::numbers::pi_v<float> / 180.0f;
  def.gravityScale = 0;
  def.allowSleep = false;
  def.fixedRotation = true;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = w.CreateBody(&def);
  syncedPos_ = p;
  syncedScale_ = t.lossyScale();
  syncedAngle_ = t.eulerAngles().z;
  BuildFixture();
}

void BoxCollider2D::size(Vec2 s) {
  size_ = s;
  if (body_) Rebuild();
}

void BoxCollider2D::offset(Vec2 o) {
  offset_ = o;
  if (body_) Rebuild();
}

void BoxCollider2D::BuildFixture() {
  const Vec3 s = transform().lossyScale();
  // Half extents in world units: size 2 at scale -1.5 gives 1.5, so mirrored objects work too. The
  // minimum keeps a zero size from making a degenerate polygon.
  const float hw = std::max(0.001f, std::abs(size_.x * s.x) * 0.5f);
  const float hh = std::max(0.001f, std::abs(size_.y * s.y) * 0.5f);
  b2PolygonShape shape;
  shape.SetAsBox(hw, hh, b2Vec2(offset_.x * s.x, offset_.y * s.y), 0);
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.isSensor = true;  // overlap only; cards must not push each other
  fd.density = 1;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  fixture_ = body_->CreateFixture(&fd);
}

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  // From the transform, not the body: picking runs before this frame's step has
  // mirrored the positions game code set.
  const Vec3 local = transform().InverseTransformPoint({world.x, world.y, transform().position().z});
  // The point is in local space, so size_ is used unscaled, and the edges count as inside: size 2
  // with offset 0.5 covers -0.5 to 1.5.
  return std::abs(local.x - offset_.x) <= size_.x * 0.5f && std::abs(local.y - offset_.y) <= size_.y * 0.5f;
}

}  // namespace eng
