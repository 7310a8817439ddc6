#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Types.h"

// A PNG written by the runner, read back pixel by pixel.
struct Shot {
  SDL_Surface* s = nullptr;
  explicit Shot(SDL_Surface* surface = nullptr) : s(surface) {}
  explicit Shot(const std::string& png) : s(IMG_Load(png.c_str())) {}
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  ~Shot() {
    if (s) SDL_FreeSurface(s);
  }
  // Colour at a screen pixel, origin bottom left.
  SDL_Color At(float x, float y) const {
    const int px = std::clamp(int(x), 0, s->w - 1), py = std::clamp(s->h - 1 - int(y), 0, s->h - 1);
    Uint32 v = 0;
    std::memcpy(&v, static_cast<Uint8*>(s->pixels) + py * s->pitch + px * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    SDL_Color c;
    SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
    return c;
  }
  eng::Color ColorAt(float x, float y) const {
    const SDL_Color c = At(x, y);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1};
  }
};
