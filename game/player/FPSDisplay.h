#pragma once
#include <string>

#include "engine/core/Component.h"

// A frame-time overlay in the top left corner; it also asks for 100 frames a second.
class FPSDisplay : public eng::Component {
 public:
  float deltaTime = 0;  // smoothed real frame time, seconds

  void Awake() override;
  void Update() override;
  void OnGUI() override;
  // "16.7 ms (60 fps)"
  std::string Text() const;
};
