#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/UIText.h"

// The clear panel's entry: its elements come into view one after another, each later
// one with a pop, and then the touch-to-next prompt fades in.
class ClearPanelAnimation : public eng::Component {
 public:
  std::vector<eng::Ref<eng::GameObject>> objects;
  eng::Ref<eng::UIText> TouchToNext;

  void OnEnable() override;

 private:
  eng::Co Entry();
};
