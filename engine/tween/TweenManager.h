#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {

enum class LoopType { Restart, Yoyo };

class TweenManager;

// Handle to a running tween; its settings chain and are harmless once the tween has
// ended or been stopped.
class TweenRef {
 public:
  TweenRef() = default;
  TweenRef(TweenManager* m, uint64_t id) : m_(m), id_(id) {}
  TweenRef& SetEase(Ease e);
  TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
  TweenRef& SetRelative(bool on = true);
  TweenRef& OnComplete(std::function<void()> fn);
  TweenRef& From(float v);                  // start value, applied at once
  TweenRef& From(const std::array<float, 4>& v);
  bool IsActive() const;
  void Kill();
  uint64_t id() const { return id_; }

 private:
  TweenManager* m_ = nullptr;
  uint64_t id_ = 0;
};

// Tweens of plain values, keyed by target. A target that has been destroyed stops
// its tweens; stopping never runs a completion callback.
class TweenManager {
 public:
  struct Setup {
    const void* target = nullptr;             // key for stop-by-target
    std::shared_ptr<LifeToken> life;          // liveness of the target, if it is an engine object
    std::size_t dims = 1;                     // how many of the four values move
    std::array<float, 4> to{};
    std::function<void(std::array<float, 4>&)> get;
    std::function<void(const std::array<float, 4>&)> set;
    float duration = 0;
  };

  TweenRef Add(Setup setup);
  void Tick(float dt);
  int Kill(const void* target);  // returns how many were stopped
  int KillAll();
  int Count() const;
  int CountFor(const void* target) const;
  // Entries held, finished ones not yet swept included: the sweep's own check.
  size_t Stored() const { return tweens_.size(); }

 private:
  friend class TweenRef;
  struct Tween {
    uint64_t id;
    Setup setup;
    std::array<float, 4> start{};
    std::array<float, 4> end{};
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool dead = false;
    uint64_t bornFrame = 0;
    std::function<void()> onComplete;
  };
  Tween* FindLive(uint64_t id);
  void Apply(Tween& t);
  void Advance(float dt);
  void Sweep();

  std::vector<std::unique_ptr<Tween>> tweens_;
  uint64_t nextId_ = 1;
  int ticking_ = 0;
};

}  // namespace eng
