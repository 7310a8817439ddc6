#pragma once
#include "engine/core/Component.h"

namespace eng {

// Group settings for an object and everything under it. Alphas of nested groups
// multiply into every drawn colour. blocksRaycasts false makes the group's graphics
// transparent to the pointer (world picking sees through them); interactable false keeps
// its buttons from firing while they still catch the pointer. A disabled group has no
// effect.
class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void alpha(float a) { SetDrawn(alpha_, a); }
  bool blocksRaycasts() const { return blocks_; }
  void blocksRaycasts(bool b) { blocks_ = b; }
  bool interactable() const { return interactable_; }
  void interactable(bool i) { interactable_ = i; }

 private:
  float alpha_ = 1;
  bool blocks_ = true;
  bool interactable_ = true;
};

}  // namespace eng
