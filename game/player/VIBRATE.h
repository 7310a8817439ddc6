#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// The player's vibration switch. Its state shows on the On indicator and is kept in
// the live record.
class VIBRATE : public eng::Component {
 public:
  // The indicator of the on state; set by the scene.
  eng::Ref<eng::GameObject> On;

  bool IsOn() const { return isOn; }
  void IsOn(bool value);

  // Bound to the vibration toggle: flips the switch, copies it into the live record
  // and saves the whole record.
  void SetBibrate();

 private:
  bool isOn = false;
};
