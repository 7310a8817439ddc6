#include "engine/render/PngEncoder.h"

#include "engine/platform/PlatformError.h"

namespace eng {

// The page never writes a frame as a picture, so it carries no PNG encoder.
std::string EncodePng(SDL_Surface*) { throw PlatformError("the page writes no PNG"); }

}  // namespace eng
