#pragma once
#include "engine/core/Component.h"
#include "engine/ui/UIEvent.h"

namespace eng {

// Takes taps while the component is enabled: a press on a raycast target of its object
// (or of a descendant without a nearer enabled button) and a release over the same button
// fire onClick, provided the button is then still enabled and interactable (its own flag
// and every enclosing CanvasGroup's).
class Button : public Component {
 public:
  UIEvent& onClick() { return onClick_; }
  bool interactable() const { return interactable_; }
  void interactable(bool i) { interactable_ = i; }
  // Own flag, enclosing groups, enabled and active.
  bool IsInteractable() const;

 private:
  UIEvent onClick_;
  bool interactable_ = true;
};

}  // namespace eng
