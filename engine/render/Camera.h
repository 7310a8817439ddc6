#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng {

class Runtime;

// An orthographic camera looking along +z from its world position. Size s shows 2s world
// units of screen height centred on the camera; the screen is the runtime's, so world
// units per pixel = 2s / screen height. Rotation of the camera's transform is ignored.
// Screen points are pixels with the origin at the bottom left; their z is the distance
// in front of the camera.
class Camera : public Component {
 public:
  enum class Clear { SolidColor, DepthOnly };

  float orthographicSize() const { return size_; }
  void orthographicSize(float s) { SetDrawn(size_, s); }
  Color backgroundColor() const { return background_; }
  void backgroundColor(Color c) { SetDrawn(background_, c); }
  Clear clearFlags() const { return clear_; }
  void clearFlags(Clear c) { SetDrawn(clear_, c); }
  // Cameras draw in ascending depth; a later one draws over an earlier one.
  float depth() const { return depth_; }
  void depth(float d) { SetDrawn(depth_, d); }
  // Bit n set: objects of layer n are drawn.
  uint32_t cullingMask() const { return mask_; }
  void cullingMask(uint32_t m) { SetDrawn(mask_, m); }
  bool Sees(int layer) const { return layer >= 0 && layer < 32 && (mask_ >> layer) & 1u; }
  // Only what lies between these distances in front of the camera is drawn.
  float nearClipPlane() const { return near_; }
  void nearClipPlane(float d) { SetDrawn(near_, d); }
  float farClipPlane() const { return far_; }
  void farClipPlane(float d) { SetDrawn(far_, d); }

  int pixelWidth() const;
  int pixelHeight() const;
  float unitsPerPixel() const;

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;

  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();
  static Camera* main(Runtime& rt);
  // Enabled cameras on active objects, in drawing order (depth, then creation).
  static std::vector<Camera*> allCameras(Runtime& rt);

 private:
  float size_ = 5;
  Color background_{0.19f, 0.3f, 0.47f, 1};
  Clear clear_ = Clear::SolidColor;
  float depth_ = 0;
  uint32_t mask_ = 0xffffffffu;
  float near_ = 0;
  float far_ = 1000;
};

}  // namespace eng
