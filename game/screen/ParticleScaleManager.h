#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class UIArea;

// Shrinks the UI particle effects with the controls: each layout sets their scale to
// their scene scale times the layout's correction. Multiplying the current scale instead
// would compound: seven refits on a narrow screen left the bursts at 0.3 % of their size.
class ParticleScaleManager : public eng::Component {
 public:
  std::vector<eng::Ref<eng::Transform>> particles;  // set by the scene
  eng::Ref<UIArea> uiarea;                           // set by the scene

  void ChangeScale();

 private:
  // The scene scale of each particle, taken the first time a layout sees it.
  std::vector<std::pair<const eng::Transform*, eng::Vec3>> baseScales_;
};
