#pragma once
#include "engine/core/Component.h"

// A marker the video-recording scenes carry; it does nothing.
class ForRecordingMove : public eng::Component {
 public:
  void Start() override {}
  void Update() override {}
};
