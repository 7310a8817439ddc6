#pragma once
#include <string>

struct SDL_Surface;

namespace eng {

// A PNG encoded into memory: the file is then written as the save is, and a write
// that fails (a full disk, /dev/full) is told, where the image library's buffered file
// would keep quiet about it. The desktop encodes with SDL2_image (desktop/PngEncoder.cpp); the page takes no
// screenshots and links no image library (web/PngEncoder.cpp). Throws PlatformError.
std::string EncodePng(SDL_Surface* s);

}  // namespace eng
