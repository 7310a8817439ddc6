#pragma once
#include <string>

namespace eng {

// The file of a font family, empty when there is none. The desktop asks fontconfig
// (desktop/FontconfigLookup.cpp); the web build ships its font in the page's data
// (web/BrowserFontLookup.cpp).
std::string FindFontFile(const char* family);

}  // namespace eng
