#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UIText.h"

// One short line on screen while the player's progress does not reach the disk (a save
// failed, or another copy of the game has the data folder); it goes when a save
// succeeds again.
class SaveNotice : public eng::Component {
 public:
  eng::Ref<eng::UIText> Text;  // on an object of its own: this component hides it

  void Update() override;
};
