#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// Shows a control's state on its face: dimmed while its button takes no taps, and for a
// switch a slash over the icon while it is off (its On indicator hidden).
class ControlLook : public eng::Component {
 public:
  static constexpr float IdleAlpha = 0.4f;

  bool DimWhenIdle = false;          // through a CanvasGroup on the control
  eng::Ref<eng::GameObject> On;       // a switch's on indicator, set by the scene
  eng::Ref<eng::GameObject> OffMark;  // shown while `On` is hidden, set by the scene

  void Update() override;
};
