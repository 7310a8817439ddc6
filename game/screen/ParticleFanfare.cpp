#include "game/screen/ParticleFanfare.h"

#include "engine/tween/Tweens.h"

void ParticleFanfare::Start() { Spin(); }

// The game stops every tween whenever a tile is coloured; the spin picks up again from
// where it stopped, so it really does not end while the object exists.
void ParticleFanfare::Update() {
  if (!spin_.IsActive()) Spin();
}

void ParticleFanfare::Spin() {
  spin_ = eng::tween::Rotate(transform(), {0, 0, -360}, TurnSeconds)
              .SetRelative()
              .SetEase(eng::Ease::Linear)
              .SetLoops(-1, eng::LoopType::Restart);
}
