#pragma once
#include "engine/core/Component.h"

// Starts the social SDK when it wakes, and again on each resume.
class SocialSdkSetting : public eng::Component {
 public:
  void Awake() override;
  void OnApplicationPause(bool pauseStatus) override;

 private:
  static void InitOrActivate();
};
