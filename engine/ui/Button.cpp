/*
 * Decides whether a button may react: its own state must allow it, and so must each enabled
 * CanvasGroup from its object up to the root.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

bool Button::IsInteractable() const {
  if (!interactable_ || !enabled() || !gameObject().activeInHierarchy()) return false;
  for (const Transform* t = &transform(); t; t = t->parent())
    for (auto* g : t->gameObject().GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable()) return false;
  return true;
}

}  // namespace eng
