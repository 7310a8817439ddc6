/*
 * Brings the control's look in line with its state every frame.
 */
#include "game/panels/ControlLook.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

void ControlLook::Update() {
  if (DimWhenIdle) {
    auto* button = GetComponent<eng::Button>();
    // A control without a button counts as idle and is dimmed.
    if (auto* group = GetComponent<eng::CanvasGroup>()) group->alpha(button && button->IsInteractable() ? 1.0f : IdleAlpha);
  }
  auto* on = On.get();
  auto* off = OffMark.get();
  // Equal states mean the mark is wrong, so it is switched only then.
  if (on && off && off->activeSelf() == on->activeSelf()) off->SetActive(!on->activeSelf());
}

