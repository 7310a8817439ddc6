#pragma once
#include <memory>

#include "engine/render/Sprite.h"

// Images drawn by our own code, large enough to stay crisp at 1080 x 1920.
class Art {
 public:
  // The demonstration hand, fingertip at the image centre: at rest, and pressing.
  static std::shared_ptr<const eng::Sprite> HandDrop();
  static std::shared_ptr<const eng::Sprite> HandPress();
  // White control icons on a transparent square.
  static std::shared_ptr<const eng::Sprite> RestartIcon();
  static std::shared_ptr<const eng::Sprite> SkipIcon();
  static std::shared_ptr<const eng::Sprite> PhoneIcon();
  static std::shared_ptr<const eng::Sprite> VibrationWaves();
  static std::shared_ptr<const eng::Sprite> SpeakerIcon();
  static std::shared_ptr<const eng::Sprite> SoundWaves();
  static std::shared_ptr<const eng::Sprite> HintIcon();  // a light bulb
};
