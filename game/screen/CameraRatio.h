#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/render/Camera.h"

// Fits a world camera to the screen and its safe area in the base space (720 × 1280
// upright, 1280 × 720 sideways). A camera tagged "BackgroundCamera" keeps the base width
// in view and ignores the safe area.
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

  static constexpr float PixelsPerUnit = 100.0f;
  // The base view's orthographic size for a base space of that height: 6.4 for the
  // upright 1280. It follows the height so that a base pixel stays a hundredth of a world
  // unit, which the safe-area shift and the UI layout both assume; a fixed 6.4 with a
  // sideways base space of 720 would misplace the view by the ratio of the heights.
  static float BaseViewSize(int baseHeight) { return float(baseHeight) * 0.5f / PixelsPerUnit; }

  void Start() override;
  void Update() override;

 private:
  void setBackgroundCamera();
  void setupCamera2();
};
