#pragma once
#include <string>

namespace eng {

// The file of a font family, empty when there is none. The desktop asks fontconfig
// (FontconfigLookup.cpp); the web build ships its font in the page's data
// (BrowserFontLookup.cpp).
std::string FindFontFile(const char* family);

}  // namespace eng
