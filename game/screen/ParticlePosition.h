#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

// Watches the screen size for particle groups and their UI anchors, and converts world
// points to canvas points. The particle groups stay where the scene puts them.
class ParticlePosition : public eng::Component {
 public:
  std::vector<eng::Ref<eng::GameObject>> ParticleGroups;   // set by the scene
  std::vector<eng::Ref<eng::RectTransform>> UIPositions;   // set by the scene
  eng::Ref<eng::Camera> UIcamera;                           // set by the scene
  eng::Ref<eng::Canvas> canvas;                             // set by the scene
  float lastWidth = 0;
  float lastHeight = 0;

  void Update() override;
  void positionChanger();

  // The world point relative to the canvas pivot, in canvas units.
  static eng::Vec2 WorldToCanvasPosition(const eng::RectTransform& canvas, const eng::Camera& camera,
                                         eng::Vec3 position);
};
