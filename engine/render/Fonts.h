#pragma once
#include <map>
#include <string>

#include "engine/core/Types.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

// The one font (DejaVu Sans: the system's, or the one the web build ships), opened once per pixel
// size. Process-wide: fonts do not depend on a renderer.
class Fonts {
 public:
  static Fonts& Get();
  // Throws PlatformError when no font can be found or opened.
  TTF_Font* At(int pixelSize);
  // The size a text takes at `pixelSize` (lines break at '\n' only): the widest line and
  // the lines' height. Throws PlatformError as `At` does.
  Vec2 TextSize(const std::string& text, int pixelSize);
  const std::string& path();

 private:
  Fonts() = default;
  ~Fonts();
  std::string path_;
  std::map<int, TTF_Font*> open_;
  bool ttfReady_ = false;
};

}  // namespace eng
