#include <sys/stat.h>

#include "engine/render/FontLookup.h"

namespace eng {

// The page's data holds one font: DejaVu Sans cut to the glyphs the game draws.
std::string FindFontFile(const char*) {
  static const std::string kShipped = "/fonts/DejaVuSans.ttf";
  struct stat st {};
  return ::stat(kShipped.c_str(), &st) == 0 ? kShipped : std::string();
}

}  // namespace eng
