// The bare platform program the game's start-up and memory are measured against: SDL
// and SDL_ttf up, a software renderer on a surface of the game's size, one frame of
// the same kind of rectangles and labels, written out as PNG like the game's first
// screenshot, then exit.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

static std::string FontPath() {
  FcInit();
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  std::string path;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return path;
}

int main(int argc, char** argv) {
  const int w = 720, h = 1280;
  const char* out = argc > 1 ? argv[1] : "/dev/null";
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  TTF_Font* font = TTF_OpenFont(FontPath().c_str(), 60);
  if (!surface || !r || !font) return 1;
  SDL_SetRenderDrawColor(r, 245, 240, 230, 255);
  SDL_RenderClear(r);
  for (int i = 0; i < 25; ++i) {
    SDL_Rect rect{110 + (i % 5) * 110, 200 + (i / 5) * 110, 100, 100};
    SDL_SetRenderDrawColor(r, 218, 210, 200, 255);
    SDL_RenderFillRect(r, &rect);
  }
  for (int i = 0; i < 8; ++i) {
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, std::to_string(i + 1).c_str(), SDL_Color{255, 255, 255, 255});
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, text);
    SDL_Rect dst{80 + i * 75, 1000, text->w, text->h};
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(text);
  }
  SDL_RenderPresent(r);
  IMG_SavePNG(surface, out);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
