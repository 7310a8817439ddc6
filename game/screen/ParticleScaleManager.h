#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class UIArea;

// Shrinks the UI particle effects with the controls: each layout multiplies their scale
// by the layout's correction (it does not set it).
class ParticleScaleManager : public eng::Component {
 public:
  std::vector<eng::Ref<eng::Transform>> particles;  // set by the scene
  eng::Ref<UIArea> uiarea;                           // set by the scene

  void ChangeScale();
};
