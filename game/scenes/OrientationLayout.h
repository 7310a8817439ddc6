#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

class CameraRatio;
class StageManager;
class UIArea;

// Lays the game scene out for the screen's shape. Upright (the safe area at most as wide
// as it is tall): the 720 × 1280 base space, the hand under the board, the texts at the
// top. Sideways (wider than tall): a 1280 × 720 base space seen at the same scale as the
// upright one, the hand beside the board and the texts above the hand, so on a phone
// turned sideways nothing is smaller than upright. The two meet on a square safe area at
// the same size, so no margin against flapping is needed. A turn in play keeps the stage:
// the hand cards move to their new slots, and a card held through it glides home.
class OrientationLayout : public eng::Component {
 public:
  static constexpr eng::Vec2 UprightBase{720, 1280};
  static constexpr eng::Vec2 SidewaysBase{1280, 720};
  // Sideways, in world units: the point the view centres on (the board lies left of it,
  // clear of the controls' column) and the centre of the hand, right of the board under
  // the top right controls.
  static constexpr eng::Vec2 SidewaysView{2.1f, 0.9f};
  static constexpr eng::Vec2 SidewaysHand{5.56f, -0.28f};

  static bool WantsSideways(eng::Rect safe) { return safe.width > safe.height; }

  // A UI rectangle's place in one layout.
  struct Place {
    eng::Vec2 anchor, pivot, position, size;
  };
  struct Placement {
    eng::Ref<eng::RectTransform> rect;
    Place upright, sideways;
  };

  std::vector<eng::Ref<CameraRatio>> Cameras;  // set by the scene
  eng::Ref<eng::GameObject> CameraRig;         // the main camera's parent: the view's centre
  eng::Ref<UIArea> Area;
  std::vector<eng::Ref<eng::Canvas>> Canvases;
  eng::Ref<StageManager> Stage;
  std::vector<Placement> Placements;

  // Keeps `rect` as it stands now for the upright layout, and `sideways` for the other.
  void Add(eng::RectTransform* rect, Place sideways);
  // The same with only the position (and size, when given) changed sideways.
  void Move(eng::RectTransform* rect, eng::Vec2 position, std::optional<eng::Vec2> size = std::nullopt);

  bool Sideways() const { return sideways_.value_or(false); }

  // Decides before the cameras fit and the stage deals, so the first frame is laid out.
  void Start() override;
  void Update() override;

 private:
  void Apply(bool sideways);
  std::optional<bool> sideways_;
};
