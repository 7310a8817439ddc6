#include "game/scenes/OrientationLayout.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "game/board/StageManager.h"
#include "game/cards/Card.h"
#include "game/screen/CameraRatio.h"
#include "game/screen/SafeRect.h"
#include "game/screen/UIArea.h"

void OrientationLayout::Add(eng::RectTransform* rect, Place sideways) {
  // The upright place is read at this moment, so the rectangle must already stand upright. Only
  // anchorMin is kept and Apply writes it to both anchors, so a stretched rectangle would lose its
  // stretch.
  const Place upright{rect->anchorMin(), rect->pivot(), rect->anchoredPosition(), rect->size()};
  Placements.push_back({eng::Ref<eng::RectTransform>(rect), upright, sideways});
}

void OrientationLayout::Move(eng::RectTransform* rect, eng::Vec2 position, std::optional<eng::Vec2> size) {
  Add(rect, {rect->anchorMin(), rect->pivot(), position, size.value_or(rect->size())});
}

void OrientationLayout::Start() { Apply(WantsSideways(PlayerSafeArea(gameObject().runtime()))); }

void OrientationLayout::Update() {
  auto& rt = gameObject().runtime();
  const bool want = WantsSideways(PlayerSafeArea(rt));
  if (sideways_ == want) return;
  Apply(want);
  // A card held through the turn would land wherever the finger now points: the turn
  // ends the press, and the card glides home to its new slot.
  rt.input().CancelPresses(rt);
}

void OrientationLayout::Apply(bool sideways) {
  sideways_ = sideways;
  const eng::Vec2 base = sideways ? SidewaysBase : UprightBase;
  Card::BaseHeight = base.y;  // a tap's slop is in the base pixels on screen
  for (auto& ref : Cameras)
    if (CameraRatio* c = ref.get()) {
      c->BaseGameSpaceWidth = int(base.x);
      c->BaseGameSpaceHeight = int(base.y);
      c->lastScreenWidth = c->lastScreenHeight = 0;  // refit this frame
    }
  if (eng::GameObject* rig = CameraRig.get())
    rig->transform().position(sideways ? eng::Vec3{SidewaysView.x, SidewaysView.y, 0} : eng::Vec3{0, 0, 0});
  if (UIArea* area = Area.get()) {
    area->BaseGameSpaceWidth = int(base.x);
    area->BaseGameSpaceHeight = int(base.y);
    area->lastWidth = area->lastHeight = 0;  // lay out again this frame
  }
  for (auto& ref : Canvases)
    if (eng::Canvas* c = ref.get()) c->referenceResolution(base);
  for (const Placement& p : Placements)
    if (eng::RectTransform* r = p.rect.get()) {
      const Place& at = sideways ? p.sideways : p.upright;
      r->anchors(at.anchor, at.anchor);
      r->pivot(at.pivot);
      r->anchoredPosition(at.position);
      r->size(at.size);
    }
  if (StageManager* stage = Stage.get()) {
    stage->SidewaysHandCentre = SidewaysHand;
    stage->HandSideways = sideways;
    stage->LayHandOut();
  }
}
