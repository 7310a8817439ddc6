#pragma once
#include <memory>

#include "engine/core/Types.h"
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
  static std::shared_ptr<const eng::Sprite> UndoIcon();  // an arrow turning back
  static std::shared_ptr<const eng::Sprite> DailyIcon(); // a calendar page
  // A switch's off mark: a white slash edged in `edge` (the control's colour), so it
  // cuts through the icon under it. Painted anew on each call.
  static std::shared_ptr<const eng::Sprite> OffSlash(eng::Color edge);
  // The hinted tile's outline: a dark ring 1.12 tile widths across, its inside clear.
  static std::shared_ptr<const eng::Sprite> TileOutline();
};
