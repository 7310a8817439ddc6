#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/render/Camera.h"

// Fits a world camera to the screen and its safe area in the 720 × 1280 base space. A
// camera tagged "BackgroundCamera" keeps the base width in view and ignores the safe area.
class CameraRatio : public eng::Component {
 public:
  float lastScreenWidth = 0;
  float lastScreenHeight = 0;
  int BaseGameSpaceWidth = 720;
  int BaseGameSpaceHeight = 1280;
  bool UseCustomSafeArea = false;
  eng::Rect CustomSafeArea{0, 70, 720, 1210};
  eng::Ref<eng::Camera> ThisCamera;
  bool isBackgroundCamera = false;

  // Orthographic size of the base view and pixels per world unit; fixed, they do not
  // follow the base size.
  static constexpr float BaseOrthographicSize = 6.4f;
  static constexpr float PixelsPerUnit = 100.0f;

  void Start() override;
  void Update() override;

 private:
  void setBackgroundCamera();
  void setupCamera2();
};
