/*
 * Sets a camera's orthographic size, and for a main camera its offset, from the screen and safe
 * area. Update refits when the recorded screen size differs; zeroing that size, as
 * OrientationLayout does, forces a refit.
 */
#include "game/screen/CameraRatio.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/screen/SafeRect.h"
#include "game/SceneNames.h"

void CameraRatio::Start() {
  isBackgroundCamera = CompareTag(scene_names::BackgroundCameraTag);
  ThisCamera = GetComponent<eng::Camera>();
  if (isBackgroundCamera)
    setBackgroundCamera();
  else
    setupCamera2();
}

void CameraRatio::Update() {
  auto& rt = gameObject().runtime();
  const float w = float(rt.ScreenWidth()), h = float(rt.ScreenHeight());
  if (lastScreenWidth == w && lastScreenHeight == h) return;
  if (isBackgroundCamera) {
    // The recorded size stays 0, so a background camera refits every frame.
    setBackgroundCamera();
    return;
  }
  setupCamera2();
  lastScreenWidth = w;
  lastScreenHeight = h;
}

void CameraRatio::setBackgroundCamera() {
  auto& rt = gameObject().runtime();
  const float B = float(BaseGameSpaceWidth) / float(BaseGameSpaceHeight);
  const float S = float(rt.ScreenWidth()) / float(rt.ScreenHeight());
  const float base = BaseViewSize(BaseGameSpaceHeight);
  ThisCamera->orthographicSize(S < B ? (B / S) * base : base);
}

void CameraRatio::setupCamera2() {
  auto& rt = gameObject().runtime();
  const float W = float(rt.ScreenWidth()), H = float(rt.ScreenHeight());
  const eng::Rect R = FittingSafeArea(UseCustomSafeArea, CustomSafeArea, rt);
  const float B = float(BaseGameSpaceWidth) / float(BaseGameSpaceHeight);
  const float S = W / H;
  const float A = R.width / R.height;

  float k = 1;
  // In each branch k is above 1, so the view never shrinks below the base. On a 720 × 1600 screen
  // with a 720 × 1440 safe area, B is 0.5625, S 0.45 and A 0.5: k is 1.25, the size 8, and the
  // visible width 7.2 units, the full 720 base pixels.
  if (A < B)
    k = A < S ? B / A : B / S;
  else if (A > B)
    k = A < S ? S / A : A / S;
  ThisCamera->orthographicSize(BaseViewSize(BaseGameSpaceHeight) * k);

  // The shift uses the base scale alone, whatever k is.
  const float c = float(BaseGameSpaceHeight) / H;
  eng::Transform& t = transform();
  const eng::Vec3 p = t.localPosition();
  // A 720 × 1200 area at (0, 0) on a 720 × 1280 screen moves the camera by 0.4 in y.
  t.localPosition({c * ((W - R.width) * 0.5f - R.x) / PixelsPerUnit, c * ((H - R.height) * 0.5f - R.y) / PixelsPerUnit, p.z});
}
