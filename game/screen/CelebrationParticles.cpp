/*
 * Runs a pool of UI sparks with a seeded generator. OnEnable seeds it and fires a burst; Update
 * moves, fades and retires live sparks, then fires the next burst when due. Burst takes idle
 * sparks from FreeSpark, which creates one only when none is free, and Launch resets each.
 */
#include "game/screen/CelebrationParticles.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

namespace {

// Spreads nearby seeds apart (the murmur3 finaliser), so seeds 7 and 8 look unrelated.
uint32_t Mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  // Xorshift never leaves state 0, so 0 is replaced.
  return h ? h : 1;
}

uint32_t g_effects = 0;  // effects made so far: each one without a seed gets the next

}  // namespace

void CelebrationParticles::OnEnable() {
  // Counting starts at 1, so 0 can mean "none yet". The number is kept, so without a set seed each
  // show of this effect draws the same sequence.
  if (ownSeed_ == 0) ownSeed_ = ++g_effects;
  state_ = Mix(seed ? seed : ownSeed_);
  sinceBurst_ = 0;
  Burst();
}

void CelebrationParticles::OnDisable() {
  // Hidden and shown again: the next show starts without the old sparks.
  for (auto& s : sparks_) {
    s.live = false;
    if (auto* o = s.obj.get()) o->SetActive(false);
  }
}

void CelebrationParticles::Update() {
  const float dt = eng::Time::deltaTime();
  for (auto& s : sparks_) {
    eng::GameObject* o = s.obj.get();
    if (!s.live || !o) continue;
    s.age += dt;
    if (s.age >= lifetime) {
      s.live = false;
      o->SetActive(false);
      continue;
    }
    s.velocity.y += gravity * dt;
    eng::Transform& t = o->transform();
    const eng::Vec3 p = t.localPosition();
    t.localPosition({p.x + s.velocity.x * dt, p.y + s.velocity.y * dt, p.z});
    const eng::Vec3 e = t.localEulerAngles();
    t.localEulerAngles({e.x, e.y, e.z + s.spin * dt});
    // The division is reached only while age is below lifetime, so a lifetime of 0 never gets
    // here.
    if (auto* img = o->GetComponent<eng::UIImage>()) img->alpha(1.0f - s.age / lifetime);
  }
  if (burstInterval > 0) {
    sinceBurst_ += dt;
    if (sinceBurst_ >= burstInterval) {
      // Subtracting keeps the remainder and so the rhythm. At most one burst fires per frame;
      // after a long one the rest follow in later frames.
      sinceBurst_ -= burstInterval;
      Burst();
    }
  }
}

void CelebrationParticles::Burst() {
  // The reference from FreeSpark must be used at once, since a later call may grow the vector and
  // move its sparks.
  for (int i = 0; i < burstCount; ++i) Launch(FreeSpark());
}

int CelebrationParticles::LiveCount() const {
  int n = 0;
  for (auto& s : sparks_)
    if (s.live && s.obj) ++n;
  return n;
}

std::vector<eng::GameObject*> CelebrationParticles::Sparks() const {
  std::vector<eng::GameObject*> out;
  for (auto& s : sparks_)
    if (auto* o = s.obj.get()) out.push_back(o);
  return out;
}

// A small generator of our own (xorshift32); the range is mapped here, so a seed gives
// the same sparks with every standard library.
float CelebrationParticles::Uniform(float lo, float hi) {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly, so u lies from 0 up to, but not including, 1.
  const float u = float(state_ >> 8) / float(1u << 24);
  return lo + (hi - lo) * u;
}

CelebrationParticles::Spark& CelebrationParticles::FreeSpark() {
  for (auto& s : sparks_)
    if (!s.live && s.obj) return s;
  auto* o = gameObject().runtime().CreateObject("Spark", &transform());
  auto* r = o->AddComponent<eng::RectTransform>();
  r->size({0, 0});
  auto* img = o->AddComponent<eng::UIImage>();
  img->raycastTarget(false);  // sparks never catch the pointer
  o->SetActive(false);
  sparks_.push_back({o, {}, 0, 0, false});
  return sparks_.back();
}

// The order of the Uniform calls decides what a seed looks like; adding or moving one changes the
// sparks that follow.
void CelebrationParticles::Launch(Spark& s) {
  constexpr float kDegToRad = 3.14159265f / 180.0f;
  const float angle = (directionDegrees + Uniform(-0.5f, 0.5f) * spreadDegrees) * kDegToRad;
  const float speed = Uniform(speedRange.x, speedRange.y);
  s.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
  s.spin = Uniform(-spinDegrees, spinDegrees);
  s.age = 0;
  s.live = true;
  eng::GameObject& o = *s.obj;
  const float size = Uniform(sizeRange.x, sizeRange.y);
  o.GetComponent<eng::RectTransform>()->size({size, size * Uniform(0.5f, 1.0f)});
  if (auto* img = o.GetComponent<eng::UIImage>()) {
    // With five colours a draw of 2.5 picks index 2; the remainder keeps an index rounded up to
    // the size in range.
    eng::Color c = colors.empty() ? eng::Color::White() : colors[size_t(Uniform(0, float(colors.size()))) % colors.size()];
    img->color(c);
    img->shape(Uniform(0, 1) < 0.5f ? eng::Shape::Circle : eng::Shape::RoundedRect);
    img->cornerRadius(size * 0.25f);
  }
  o.transform().localPosition({0, 0, 0});
  o.transform().localEulerAngles({0, 0, Uniform(0, 360)});
  o.SetActive(true);
}
