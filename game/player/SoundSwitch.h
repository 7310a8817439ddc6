#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// The player's Sound switch, beside the vibration switch. Its state shows on the On
// indicator and is kept in the settings file; the game's sounds follow it.
class SoundSwitch : public eng::Component {
 public:
  eng::Ref<eng::GameObject> On;  // set by the scene

  bool IsOn() const { return isOn; }
  void IsOn(bool value);

  // Reads the settings file and makes the sounds.
  void Awake() override;
  // Bound to the control: flips the switch and saves the settings file.
  void Toggle();

 private:
  bool isOn = true;
};
