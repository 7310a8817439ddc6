/*
 * Moves plain values over time, writing each step through the tween's own setter. Add reads the
 * start value and returns a handle that holds only the manager and an id, so settings made through
 * it look the tween up again and do nothing once it is gone. Finishing or stopping only raises a
 * dead flag; Sweep frees flagged entries and holds off while Tick is running, since setters and
 * completion callbacks may call back into the manager.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/ScopedCount.h"

namespace eng {

namespace {
uint64_t CurrentFrame() { return Runtime::Exists() ? Runtime::Get().clock().frameCount : 0; }
}  // namespace

TweenRef TweenManager::Add(Setup setup) {
  auto t = std::make_unique<Tween>();
  t->id = nextId_++;
  t->setup = std::move(setup);
  // Without a getter the start stays at four zeros until From sets it. The end is kept as given,
  // because SetRelative and From may still change the final value after Add returns.
  if (t->setup.get) t->setup.get(t->start);
  t->end = t->setup.to;
  t->bornFrame = CurrentFrame();
  tweens_.push_back(std::move(t));
  return TweenRef(this, tweens_.back()->id);
}

TweenManager::Tween* TweenManager::FindLive(uint64_t id) {
  for (auto& t : tweens_)
    if (t->id == id && !t->dead) return t.get();
  return nullptr;
}

void TweenManager::Apply(Tween& t) {
  const float d = t.setup.duration;
  const bool endless = t.loops < 0;
  int cycle = 0;
  float local = 0;
  if (d <= 0) {
    cycle = endless ? 0 : std::max(0, t.loops - 1);
    local = 1;
  } else {
    cycle = int(std::floor(t.elapsed / d));
    local = (t.elapsed - float(cycle) * d) / d;
    if (!endless && cycle >= t.loops) {
      cycle = t.loops - 1;
      local = 1;
    }
  }
  float p = (t.loopType == LoopType::Yoyo && (cycle % 2) == 1) ? Evaluate(t.ease, 1 - local) : Evaluate(t.ease, local);
  std::array<float, 4> v{};
  for (std::size_t i = 0; i < t.setup.dims; ++i) {
    const float target = t.relative ? t.start[i] + t.end[i] : t.end[i];
    v[i] = t.start[i] + (target - t.start[i]) * p;
  }
  if (t.setup.set) t.setup.set(v);
}

void TweenManager::Tick(float dt) {
  {
    // While raised, finished tweens are only marked, never swept.
    ScopedCount ticking(ticking_);
    Advance(dt);
  }
  Sweep();
}

void TweenManager::Advance(float dt) {
  const uint64_t frame = CurrentFrame();
  Runtime& rt = Runtime::Get();
  // Ids snapshot: callbacks may add, stop or destroy anything.
  std::vector<uint64_t> ids;
  ids.reserve(tweens_.size());
  for (auto& t : tweens_)
    if (!t->dead) ids.push_back(t->id);
  for (uint64_t id : ids) {
    Tween* t = FindLive(id);
    if (!t) continue;
    if (t->setup.life && !t->setup.life->alive) {
      t->dead = true;
      continue;
    }
    if (t->bornFrame == frame) continue;  // a tween starts moving on the frame after it was made
    t->elapsed += dt;
    if (!rt.Guard("tween failed", [&] { Apply(*t); })) {
      t->dead = true;
      continue;
    }
    const bool finished = t->loops >= 0 && t->elapsed + 1e-6f >= t->setup.duration * float(t->loops);
    if (finished) {
      // Marked dead before the callback runs, so inside it the handle already reads inactive and
      // Kill does not count this tween.
      t->dead = true;
      auto cb = std::move(t->onComplete);
      if (cb) rt.Guard("tween completion failed", cb);
    }
  }
}

int TweenManager::Kill(const void* target) {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->dead && t->setup.target == target) {
      t->dead = true;
      ++n;
    }
  Sweep();
  return n;
}

int TweenManager::KillAll() {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->dead) {
      t->dead = true;
      ++n;
    }
  Sweep();
  return n;
}

int TweenManager::Count() const {
  int n = 0;
  // A tween whose target has died is left out at once, though its entry stays until a later
  // Advance marks it.
  for (auto& t : tweens_)
    if (!t->dead && !(t->setup.life && !t->setup.life->alive)) ++n;
  return n;
}

int TweenManager::CountFor(const void* target) const {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->dead && t->setup.target == target && !(t->setup.life && !t->setup.life->alive)) ++n;
  return n;
}

void TweenManager::Sweep() {
  if (ticking_ > 0) return;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->dead; }), tweens_.end());
}

// ---------------------------------------------------------------- TweenRef

TweenRef& TweenRef::SetEase(Ease e) {
  if (m_)
    if (auto* t = m_->FindLive(id_)) t->ease = e;
  return *this;
}

TweenRef& TweenRef::SetLoops(int loops, LoopType type) {
  if (m_)
    if (auto* t = m_->FindLive(id_)) {
      t->loops = loops == 0 ? 1 : loops;
      t->loopType = type;
    }
  return *this;
}

TweenRef& TweenRef::SetRelative(bool on) {
  if (m_)
    if (auto* t = m_->FindLive(id_)) t->relative = on;
  return *this;
}

TweenRef& TweenRef::OnComplete(std::function<void()> fn) {
  if (m_)
    if (auto* t = m_->FindLive(id_)) t->onComplete = std::move(fn);
  return *this;
}

TweenRef& TweenRef::From(float v) { return From(std::array<float, 4>{v, v, v, v}); }

TweenRef& TweenRef::From(const std::array<float, 4>& v) {
  if (m_)
    if (auto* t = m_->FindLive(id_)) {
      // A relative tween's final value moves along: start 10 with end 5 finishes at 15, and
      // From(20) makes it finish at 25.
      t->start = v;
      if (t->setup.set) t->setup.set(v);
    }
  return *this;
}

bool TweenRef::IsActive() const { return m_ && m_->FindLive(id_) != nullptr; }

void TweenRef::Kill() {
  if (m_)
    if (auto* t = m_->FindLive(id_)) t->dead = true;
}

}  // namespace eng
