/*
 * Asks fontconfig for the font that best matches a family name and returns its file path, or an
 * empty string when a step fails.
 */
#include <fontconfig/fontconfig.h>

#include "engine/render/FontLookup.h"

namespace eng {

std::string FindFontFile(const char* family) {
  std::string out;
  if (!FcInit()) return out;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pat) return out;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
    FcChar8* file = nullptr;
    // The path belongs to the match pattern, so it is copied before that pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) out = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}

}  // namespace eng
