/*
 * Caches drawable textures for shapes, sprites and text, keyed by size, sprite id, owner or
 * content. A request finds or builds the untinted pixels of an entry's Source, stamps the entry
 * with the current frame and hands it to Ready, which turns pixels and tint into a texture. Sweep
 * compares those stamps with the counter NextFrame advances. Source has no destructor, so an entry
 * must pass through Release before it is erased, or its textures leak.
 */
#include "engine/render/SdlTextures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/platform/PlatformError.h"
#include "engine/render/Fonts.h"

namespace eng {

namespace {
// Shape sides are clamped to this before the key is built, so widths 5000 and 6000 share one
// entry. A full-size shape takes 4096 × 4096 × 4 bytes, 64 MiB.
constexpr int kMaxSide = 4096;
constexpr uint64_t kKeepFrames = 120;
constexpr uint64_t kKeepTintFrames = 30;

// Rounds to the nearest step: 0.5 gives 127.5, hence 128.
uint32_t Byte(float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
uint32_t Pack(Color c) { return (Byte(c.r) << 24) | (Byte(c.g) << 16) | (Byte(c.b) << 8) | Byte(c.a); }

// Signed distance (pixels, negative inside) from a point to the shape centred at 0.
float Distance(Shape s, float px, float py, float hw, float hh, float r) {
  // Exact for a true circle. For an ellipse only the zero line is exact: with half sides 20 and
  // 10, the point (24, 0) gives 0.2 × 10 = 2, not 4.
  if (s == Shape::Circle) {
    const float m = std::min(hw, hh);
    const float nx = px / hw, ny = py / hh;
    return (std::sqrt(nx * nx + ny * ny) - 1.0f) * m;
  }
  r = std::clamp(r, 0.0f, std::min(hw, hh));
  // Offsets from the centre of the corner's arc. With half sides 10 and r = 4, the point (9, 9)
  // gives q = (3, 3) and a distance of 4.24 - 4 = 0.24, just outside; the centre gives -6 - 4 =
  // -10.
  const float qx = std::fabs(px) - (hw - r), qy = std::fabs(py) - (hh - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

SDL_Texture* Upload(SDL_Renderer* r, const uint32_t* argb, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) throw PlatformError(std::string("cannot create a texture: ") + SDL_GetError());
  SDL_UpdateTexture(t, nullptr, argb, w * 4);
  // A serial of its content: a renderer comparing frames must not take a new texture
  // made at a freed one's address for the old one.
  static uintptr_t serial = 0;
  SDL_SetTextureUserData(t, reinterpret_cast<void*>(++serial));
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}
}  // namespace

SDL_Texture* SdlTextures::Ready(Source& s, Color tint) {
  // Empty text leaves no pixels, so callers get a null texture with size 0 × 0.
  if (s.argb.empty()) return nullptr;
  if (!bake_) {
    if (!s.white) s.white = Upload(r_, s.argb.data(), s.w, s.h);
    // The modulation is state on the one shared texture: asking for the same source in another
    // tint also changes what an earlier returned pointer draws, so copy it to the target first.
    SDL_SetTextureColorMod(s.white, Uint8(Byte(tint.r)), Uint8(Byte(tint.g)), Uint8(Byte(tint.b)));
    SDL_SetTextureAlphaMod(s.white, Uint8(Byte(tint.a)));
    return s.white;
  }
  const uint32_t key = Pack(tint);
  if (auto it = s.tinted.find(key); it != s.tinted.end()) {
    it->second.second = frame_;
    return it->second.first;
  }
  // The tint is read back from the rounded key, so colours that share a key also share exact
  // pixels.
  const uint32_t tr = key >> 24, tg = (key >> 16) & 255, tb = (key >> 8) & 255, ta = key & 255;
  std::vector<uint32_t> px(s.argb.size());
  for (size_t i = 0; i < px.size(); ++i) {
    const uint32_t p = s.argb[i];
    // Adding 127 rounds the division to nearest, and a white channel yields the tint itself: (255
    // × 100 + 127) / 255 = 100.
    const uint32_t a = ((p >> 24) * ta + 127) / 255, r = (((p >> 16) & 255) * tr + 127) / 255,
                   g = (((p >> 8) & 255) * tg + 127) / 255, b = ((p & 255) * tb + 127) / 255;
    px[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  SDL_Texture* t = Upload(r_, px.data(), s.w, s.h);
  s.tinted[key] = {t, frame_};
  return t;
}

// Keeps the pixels and size, so Ready can make the textures again.
void SdlTextures::Release(Source& s) {
  if (s.white) SDL_DestroyTexture(s.white);
  for (auto& [k, t] : s.tinted) SDL_DestroyTexture(t.first);
  s.white = nullptr;
  s.tinted.clear();
}

SDL_Texture* SdlTextures::ShapeTexture(Shape shape, int w, int h, int radius, Color tint) {
  w = std::clamp(w, 1, kMaxSide);
  h = std::clamp(h, 1, kMaxSide);
  const auto key = std::make_tuple(int(shape), w, h, shape == Shape::RoundedRect ? radius : 0);
  auto it = shapes_.find(key);
  if (it == shapes_.end()) {
    Source s;
    s.w = w, s.h = h;
    s.argb.resize(size_t(w) * size_t(h));
    const float hw = static_cast<float>(w) * 0.5f, hh = static_cast<float>(h) * 0.5f;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float d =
            Distance(shape, static_cast<float>(x) + 0.5f - hw, static_cast<float>(y) + 0.5f - hh, hw, hh, float(radius));
        // Coverage ramps over one pixel around the edge: d = -0.5 is opaque, 0 gives alpha 128,
        // 0.5 is clear. The colour stays white even where alpha is 0, so linear filtering brings
        // no dark fringe.
        s.argb[size_t(y) * size_t(w) + size_t(x)] = (Byte(0.5f - d) << 24) | 0x00ffffffu;
      }
    it = shapes_.emplace(key, ShapeEntry{std::move(s), frame_}).first;
  }
  it->second.used = frame_;
  return Ready(it->second.src, tint);
}

SDL_Texture* SdlTextures::SpriteTexture(const std::shared_ptr<const Sprite>& sp, Color tint) {
  auto it = sprites_.find(sp->id());
  if (it == sprites_.end()) {
    Source s;
    s.w = sp->width(), s.h = sp->height();
    s.argb.resize(sp->pixels().size());
    for (size_t i = 0; i < s.argb.size(); ++i) {
      const uint32_t p = sp->pixels()[i];  // RRGGBBAA
      // Moves alpha from the low byte to the high one: 0x11223344 becomes 0x44112233.
      s.argb[i] = (p >> 8) | (p << 24);
    }
    // The entry holds the sprite weakly, so caching does not keep it alive; Sweep drops the entry
    // once it expires.
    it = sprites_.emplace(sp->id(), SpriteEntry{sp, std::move(s), frame_}).first;
  }
  it->second.used = frame_;
  return Ready(it->second.src, tint);
}

void SdlTextures::Rasterize(Source& out, const std::string& text, int pixelSize, int lineAlign) {
  // The old textures show the old text and must go before the pixels change, since Ready would
  // otherwise return them.
  Release(out);
  out.argb.clear();
  out.w = out.h = 0;
  if (text.empty()) return;
  TTF_Font* font = Fonts::Get().At(pixelSize);
  // Alignment is state kept by the font, so it is set before each render.
  TTF_SetFontWrappedAlign(font, lineAlign == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                : lineAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_LEFT);
  ++rasterCount_;
  // Wrap length 0: lines break at newlines only.
  SDL_Surface* raw = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!raw) throw PlatformError(std::string("cannot render text: ") + TTF_GetError());
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) throw PlatformError(std::string("cannot convert text: ") + SDL_GetError());
  out.w = s->w, out.h = s->h;
  out.argb.resize(size_t(s->w) * size_t(s->h));
  // Copied row by row because a surface's pitch may be wider than its pixels.
  for (int y = 0; y < s->h; ++y)
    std::copy_n(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch)),
                s->w, out.argb.begin() + std::ptrdiff_t(y) * s->w);
  SDL_FreeSurface(s);
}

SdlTextures::Text SdlTextures::OwnedText(const Object& owner, const std::string& text, int pixelSize, int lineAlign,
                                         Color tint) {
  auto it = owned_.find(&owner);
  if (it != owned_.end() && it->second.token != owner.Token()) {  // an earlier owner at the same address
    Release(it->second.src);
    owned_.erase(it);
    it = owned_.end();
  }
  if (it == owned_.end()) {
    // The entry stores the same text, size and alignment it is rasterised with, so the comparison
    // below does not rasterise it twice.
    it = owned_.emplace(&owner, TextEntry{owner.Token(), text, pixelSize, lineAlign, {}, frame_}).first;
    Rasterize(it->second.src, text, pixelSize, lineAlign);
  }
  TextEntry& e = it->second;
  e.used = frame_;
  if (e.text != text || e.px != pixelSize || e.align != lineAlign) {
    Rasterize(e.src, text, pixelSize, lineAlign);
    e.text = text, e.px = pixelSize, e.align = lineAlign;
  }
  // One tint per label is enough: a fade makes a new one each frame anyway.
  if (bake_ && e.src.tinted.size() > 1) {
    const uint32_t keep = Pack(tint);
    for (auto t = e.src.tinted.begin(); t != e.src.tinted.end();)
      if (t->first != keep) {
        SDL_DestroyTexture(t->second.first);
        t = e.src.tinted.erase(t);
      } else {
        ++t;
      }
  }
  return {Ready(e.src, tint), e.src.w, e.src.h};
}

SdlTextures::Text SdlTextures::LooseText(const std::string& text, int pixelSize, int lineAlign, Color tint) {
  const auto key = std::make_tuple(text, pixelSize, lineAlign);
  auto it = loose_.find(key);
  if (it == loose_.end()) {
    // Keyed by content, so equal labels share one rasterisation.
    it = loose_.emplace(key, std::make_pair(Source{}, frame_)).first;
    Rasterize(it->second.first, text, pixelSize, lineAlign);
  }
  it->second.second = frame_;
  Source& s = it->second.first;
  return {Ready(s, tint), s.w, s.h};
}

void SdlTextures::Sweep() {
  // An entry used in frame 10 with keep 120 survives through frame 130 and goes at 131.
  const auto stale = [&](uint64_t used, uint64_t keep) { return frame_ > used + keep; };
  const auto sweepTints = [&](Source& s) {
    for (auto t = s.tinted.begin(); t != s.tinted.end();)
      if (stale(t->second.second, kKeepTintFrames)) {
        SDL_DestroyTexture(t->second.first);
        t = s.tinted.erase(t);
      } else {
        ++t;
      }
  };
  for (auto it = shapes_.begin(); it != shapes_.end();) {
    // Shorter than the others: a scale tween asks for a new size every frame.
    if (stale(it->second.used, kKeepTintFrames)) {
      Release(it->second.src);
      it = shapes_.erase(it);
    } else {
      sweepTints(it->second.src);
      ++it;
    }
  }
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (it->second.sprite.expired() || stale(it->second.used, kKeepFrames)) {
      Release(it->second.src);
      it = sprites_.erase(it);
    } else {
      sweepTints(it->second.src);
      ++it;
    }
  }
  // Tints are not swept here, as OwnedText trims them itself.
  for (auto it = owned_.begin(); it != owned_.end();) {
    if (!it->second.token->alive || stale(it->second.used, kKeepFrames)) {
      Release(it->second.src);
      it = owned_.erase(it);
    } else {
      ++it;
    }
  }
  // Immediate labels live one frame past their last use.
  for (auto it = loose_.begin(); it != loose_.end();) {
    if (stale(it->second.second, 1)) {
      Release(it->second.first);
      it = loose_.erase(it);
    } else {
      ++it;
    }
  }
}

// Must run while the renderer exists, because SDL_DestroyRenderer frees its textures too. The
// cache stays usable and refills on request.
void SdlTextures::Clear() {
  for (auto& [k, e] : shapes_) Release(e.src);
  for (auto& [k, e] : sprites_) Release(e.src);
  for (auto& [k, e] : owned_) Release(e.src);
  for (auto& [k, e] : loose_) Release(e.first);
  shapes_.clear();
  sprites_.clear();
  owned_.clear();
  loose_.clear();
}

}  // namespace eng
