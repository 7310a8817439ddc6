#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

// Our own celebration effect for the UI: bursts of small coloured sparks that fly out
// from the object's pivot, fall, spin and fade. Put it on a UI object whose CanvasGroup
// (or an enclosing one) fades the whole effect. It runs while its object is active: a
// burst at once when enabled, then one every `burstInterval` seconds. It animates in its
// own frame step, not with tweens, so stopping every tween does not freeze it, and it
// draws from its own generator, so the shared one (the praise word) is left alone.
class CelebrationParticles : public eng::Component {
 public:
  int burstCount = 18;                 // sparks per burst
  float burstInterval = 1.1f;          // seconds between bursts; 0 or less: one burst per enable
  float lifetime = 1.3f;               // seconds a spark lives
  eng::Vec2 speedRange{260, 560};      // base pixels per second
  float directionDegrees = 90;         // centre of the spray (0 = right, 90 = up)
  float spreadDegrees = 360;           // width of the spray
  float gravity = -700;                // base pixels per second², along y
  eng::Vec2 sizeRange{10, 24};         // base pixels
  float spinDegrees = 360;             // most a spark turns per second, either way
  std::vector<eng::Color> colors{{1.0f, 0.78f, 0.25f, 1}, {0.98f, 0.45f, 0.40f, 1},
                                 {0.45f, 0.75f, 0.98f, 1}, {0.55f, 0.85f, 0.45f, 1},
                                 {1, 1, 1, 1}};
  uint32_t seed = 0;                   // the same seed gives the same sparks; 0: one of its own per effect

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // One burst now.
  void Burst();
  int LiveCount() const;
  // The spark objects made so far (live and idle), children of this object.
  std::vector<eng::GameObject*> Sparks() const;

 private:
  struct Spark {
    eng::Ref<eng::GameObject> obj;
    eng::Vec2 velocity;
    float spin = 0;
    float age = 0;
    bool live = false;
  };
  float Uniform(float lo, float hi);
  Spark& FreeSpark();
  void Launch(Spark& s);

  std::vector<Spark> sparks_;
  uint32_t state_ = 1;
  uint32_t ownSeed_ = 0;
  float sinceBurst_ = 0;
};
