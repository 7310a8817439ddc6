// The bare platform programs the game is measured against.
//
// bare_sdl [FILE]: start-up and memory. SDL and SDL_ttf up, a software renderer on a
// surface of the game's size, one frame of the same kind of rectangles and labels,
// written out as PNG like the game's first screenshot, then exit.
//
// bare_sdl --window WxH full|sprite: an animated window. The same picture in a window of
// W × H drawable pixels with SDL's accelerated renderer (vsync asked, as the game does),
// plus one sprite of the tutorial hand's size moving at its speed, a frame at most every
// 1/60 s as the game's loop paces, until SIGTERM or the window closes. `full` clears and
// draws the whole picture every frame; `sprite` draws, clipped to the union of the
// sprite's old and new rectangles, only what lies there (the back buffer keeping the rest,
// as Mesa's software GL does).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string FontPath() {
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

// The still picture, laid out on the 720 × 1280 base and scaled by k.
struct Picture {
  float k = 1;
  std::vector<SDL_Texture*> labels;
  std::vector<SDL_Rect> labelRects;

  SDL_Rect Scaled(int x, int y, int w, int h) const {
    return {int(std::lround(x * k)), int(std::lround(y * k)), int(std::lround(w * k)), int(std::lround(h * k))};
  }
  bool Make(SDL_Renderer* r, TTF_Font* font) {
    for (int i = 0; i < 8; ++i) {
      SDL_Surface* text = TTF_RenderUTF8_Blended(font, std::to_string(i + 1).c_str(), SDL_Color{255, 255, 255, 255});
      if (!text) return false;
      labels.push_back(SDL_CreateTextureFromSurface(r, text));
      labelRects.push_back(
          {int(std::lround(static_cast<float>(80 + i * 75) * k)), int(std::lround(1000 * k)), text->w, text->h});
      SDL_FreeSurface(text);
    }
    return true;
  }
  // Everything but the sprite; a clear (which ignores the clip) only for a whole frame.
  void Draw(SDL_Renderer* r, bool whole) const {
    SDL_SetRenderDrawColor(r, 245, 240, 230, 255);
    if (whole) {
      SDL_RenderClear(r);
    } else {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(r, nullptr);
    }
    SDL_SetRenderDrawColor(r, 218, 210, 200, 255);
    for (int i = 0; i < 25; ++i) {
      const SDL_Rect rect = Scaled(110 + (i % 5) * 110, 200 + (i / 5) * 110, 100, 100);
      SDL_RenderFillRect(r, &rect);
    }
    for (size_t i = 0; i < labels.size(); ++i) SDL_RenderCopy(r, labels[i], nullptr, &labelRects[i]);
  }
};

int Frame(const char* out) {
  const int w = 720, h = 1280;
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  TTF_Font* font = TTF_OpenFont(FontPath().c_str(), 60);
  if (!surface || !r || !font) return 1;
  Picture pic;
  if (!pic.Make(r, font)) return 1;
  pic.Draw(r, true);
  SDL_RenderPresent(r);
  IMG_SavePNG(surface, out);
  for (SDL_Texture* t : pic.labels) SDL_DestroyTexture(t);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  TTF_Quit();
  SDL_Quit();
  return 0;
}

// A translucent disc standing for the hand's image: an alpha-blended copy like it.
SDL_Texture* SpriteTexture(SDL_Renderer* r, int side) {
  std::vector<uint32_t> px(size_t(side) * size_t(side));
  const float c = static_cast<float>(side) * 0.5f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c) - (c - 1);
      const auto a = uint32_t(std::lround(std::clamp(0.5f - d, 0.0f, 1.0f) * 255));
      px[size_t(y) * size_t(side) + size_t(x)] = (a << 24) | 0x00f0c8a0u;
    }
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, px.data(), side * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

int Window(int w, int h, bool whole) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
  SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  TTF_Font* font = TTF_OpenFont(FontPath().c_str(), int(std::lround(60.0f * static_cast<float>(h) / 1280)));
  if (!r || !font) {
    std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    return 1;
  }
  Picture pic;
  pic.k = float(h) / 1280;
  // The tutorial hand: 1.5 of the camera's 12.8 units of height, 10 units a second.
  const int side = int(std::lround(static_cast<float>(h) * 1.5f / 12.8f));
  const float speed = static_cast<float>(h) * 10.0f / 12.8f;
  SDL_Texture* sprite = SpriteTexture(r, side);
  if (!sprite || !pic.Make(r, font)) return 1;
  const SDL_Rect track = pic.Scaled(110, 200, 540, 540);  // the tiles' square
  float x = float(track.x), y = float(track.y), dx = 0.6f, dy = 0.8f;
  SDL_Rect last{0, 0, 0, 0};
  const Uint64 hz = SDL_GetPerformanceFrequency();
  const Uint64 period = hz * 97 / 6000;  // 0.97 of 1/60 s, as the game paces
  Uint64 lastFrame = SDL_GetPerformanceCounter() - period, lastStep = lastFrame;
  bool first = true;
  for (;;) {
    const Uint64 slot = lastFrame + period;
    for (Uint64 now = SDL_GetPerformanceCounter(); now < slot; now = SDL_GetPerformanceCounter())
      SDL_Delay(Uint32(std::max<Uint64>(1, (slot - now) * 1000 / hz)));
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
      if (ev.type == SDL_QUIT) return 0;
    const Uint64 now = SDL_GetPerformanceCounter();
    lastFrame = now;
    const float dt = std::min(0.1f, float(now - lastStep) / float(hz));
    lastStep = now;
    // Bounce inside the tiles' square.
    x += dx * speed * dt, y += dy * speed * dt;
    const float fside = float(side);
    if (x < float(track.x) || x + fside > float(track.x + track.w))
      dx = -dx, x = std::clamp(x, float(track.x), float(track.x + track.w - side));
    if (y < float(track.y) || y + fside > float(track.y + track.h))
      dy = -dy, y = std::clamp(y, float(track.y), float(track.y + track.h - side));
    const SDL_Rect at{int(std::lround(x)), int(std::lround(y)), side, side};
    if (whole || first) {
      pic.Draw(r, true);
    } else {
      SDL_Rect dirty;
      SDL_UnionRect(&last, &at, &dirty);
      SDL_RenderSetClipRect(r, &dirty);
      pic.Draw(r, false);
    }
    SDL_RenderCopy(r, sprite, nullptr, &at);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderPresent(r);
    last = at;
    first = false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--window") == 0) {
    int w = 0, h = 0;
    if (argc < 4 || std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w < 1 || h < 1 ||
        (std::strcmp(argv[3], "full") != 0 && std::strcmp(argv[3], "sprite") != 0)) {
      std::fprintf(stderr, "usage: bare_sdl --window WxH full|sprite\n");
      return 2;
    }
    return Window(w, h, std::strcmp(argv[3], "full") == 0);
  }
  return Frame(argc > 1 ? argv[1] : "/dev/null");
}
