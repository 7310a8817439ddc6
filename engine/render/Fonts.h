#pragma once
#include <map>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace eng {

// The one font (DejaVu Sans: the system's, or the one the web build ships), opened once per pixel
// size. Process-wide: fonts do not depend on a renderer.
class Fonts {
 public:
  static Fonts& Get();
  // Throws PlatformError when no font can be found or opened.
  TTF_Font* At(int pixelSize);
  const std::string& path();

 private:
  Fonts() = default;
  ~Fonts();
  std::string path_;
  std::map<int, TTF_Font*> open_;
  bool ttfReady_ = false;
};

}  // namespace eng
