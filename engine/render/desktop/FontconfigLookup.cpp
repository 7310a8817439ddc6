#include <fontconfig/fontconfig.h>

#include "engine/render/FontLookup.h"

namespace eng {

namespace {
// Fontconfig is asked once, for a path; ended right after, it holds nothing at exit (the
// leak checker counted its configuration as lost) and nothing of it outlives the answer.
struct FontconfigSession {
  bool up = FcInit() == FcTrue;
  ~FontconfigSession() {
    if (up) FcFini();
  }
};
}  // namespace

std::string FindFontFile(const char* family) {
  std::string out;
  const FontconfigSession session;
  if (!session.up) return out;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pat) return out;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) out = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}

}  // namespace eng
