#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

class ParticleScaleManager;

// Keeps the panel it sits on inside the safe area, in base-space pixels: moves and
// sizes the panel, stretches the clear panel's veil past the screen, and scales the four
// anchor groups (and, through the particle scaler, the particles) down on narrow safe areas.
class UIArea : public eng::Component {
 public:
  eng::Ref<eng::Camera> MainCamera;  // set by the scene; only its orthographic size is read
  eng::Ref<eng::RectTransform> Panel;
  float lastWidth = 0;
  float lastHeight = 0;
  int BaseGameSpaceWidth = 720;
  int BaseGameSpaceHeight = 1280;
  bool UseCustomSafeArea = false;
  eng::Rect CustomSafeArea{0, 0, 1536, 2050};
  eng::Ref<eng::RectTransform> LeftTop, CenterTop, RightTop, Center;  // set by the scene
  eng::Ref<eng::GameObject> WhateOut;                                  // set by the scene
  float UIscaleCorrection = 0;
  eng::Ref<::ParticleScaleManager> ParticleScaleManager;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void SafeUIAreaSet2();
  eng::Vec2 customScreen{0, 0};  // the preview rig's screen for its rectangle, when it has one
};
