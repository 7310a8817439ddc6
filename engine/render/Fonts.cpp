/*
 * Finds the font file on first use and keeps one open TTF_Font per pixel size. TextSize measures
 * through At, which starts SDL_ttf and opens the size if it is not open yet. A pointer from At can
 * be closed by a later call that asks for a new size, so fetch it again instead of storing it.
 */
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/platform/PlatformError.h"
#include "engine/render/FontLookup.h"

namespace eng {

Fonts& Fonts::Get() {
  // Never destroyed: SDL_ttf may already be shut down by the time statics unwind.
  static Fonts* f = new Fonts();
  return *f;
}

Fonts::~Fonts() {
  for (auto& [size, font] : open_) TTF_CloseFont(font);
}

const std::string& Fonts::path() {
  if (path_.empty()) {
    path_ = FindFontFile("DejaVu Sans");
    if (path_.empty()) throw PlatformError("no font found for \"DejaVu Sans\" (install fonts-dejavu-core)");
  }
  return path_;
}

TTF_Font* Fonts::At(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 2048);
  if (auto it = open_.find(pixelSize); it != open_.end()) return it->second;
  if (!ttfReady_) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) throw PlatformError(std::string("SDL_ttf: ") + TTF_GetError());
    ttfReady_ = true;
  }
  // An animated camera size asks for many sizes; keep the open set small.
  if (open_.size() >= 32) {
    // Closes the whole set, not just the oldest size, which ends the life of pointers handed out
    // earlier.
    for (auto& [size, font] : open_) TTF_CloseFont(font);
    open_.clear();
  }
  TTF_Font* f = TTF_OpenFont(path().c_str(), pixelSize);
  if (!f) throw PlatformError("cannot open font " + path_ + ": " + TTF_GetError());
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  open_[pixelSize] = f;
  return f;
}

Vec2 Fonts::TextSize(const std::string& text, int pixelSize) {
  TTF_Font* f = At(pixelSize);
  int widest = 0, lines = 0;
  size_t start = 0;
  // The <= lets a trailing break count: "a\n" measures as two lines, and an empty text as one.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    int w = 0, h = 0;
    const std::string line = text.substr(start, end - start);
    if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0)
      throw PlatformError(std::string("cannot measure text: ") + TTF_GetError());
    widest = std::max(widest, w);
    ++lines;
    start = end + 1;
  }
  return {float(widest), float(lines * TTF_FontLineSkip(f))};
}

}  // namespace eng
