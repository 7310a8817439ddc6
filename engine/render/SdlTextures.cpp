#include "engine/render/SdlTextures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/PlatformError.h"
#include "engine/render/Fonts.h"

namespace eng {

namespace {
constexpr int kMaxSide = 4096;
constexpr uint64_t kKeepFrames = 120;

// Signed distance (pixels, negative inside) from a point to the shape centred at 0.
float Distance(Shape s, float px, float py, float hw, float hh, float r) {
  if (s == Shape::Circle) {
    const float m = std::min(hw, hh);
    const float nx = px / hw, ny = py / hh;
    return (std::sqrt(nx * nx + ny * ny) - 1.0f) * m;
  }
  r = std::clamp(r, 0.0f, std::min(hw, hh));
  const float qx = std::fabs(px) - (hw - r), qy = std::fabs(py) - (hh - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
}  // namespace

SDL_Texture* SdlTextures::ShapeTexture(Shape shape, int w, int h, int radius) {
  w = std::clamp(w, 1, kMaxSide);
  h = std::clamp(h, 1, kMaxSide);
  const auto key = std::make_tuple(int(shape), w, h, shape == Shape::RoundedRect ? radius : 0);
  if (auto it = shapes_.find(key); it != shapes_.end()) {
    it->second.used = frame_;
    return it->second.tex;
  }
  std::vector<uint32_t> px(size_t(w) * h);
  const float hw = w * 0.5f, hh = h * 0.5f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = Distance(shape, x + 0.5f - hw, y + 0.5f - hh, hw, hh, float(radius));
      const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      px[size_t(y) * w + x] = (uint32_t(std::lround(cover * 255.0f)) << 24) | 0x00ffffffu;
    }
  SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) throw PlatformError(std::string("cannot create a texture: ") + SDL_GetError());
  SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  shapes_[key] = {t, frame_};
  return t;
}

SDL_Texture* SdlTextures::SpriteTexture(const std::shared_ptr<const Sprite>& s) {
  if (auto it = sprites_.find(s->id()); it != sprites_.end()) {
    it->second.used = frame_;
    return it->second.tex;
  }
  SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, s->width(), s->height());
  if (!t) throw PlatformError(std::string("cannot create a texture: ") + SDL_GetError());
  SDL_UpdateTexture(t, nullptr, s->pixels().data(), s->width() * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  sprites_[s->id()] = {s, t, frame_};
  return t;
}

SdlTextures::Text SdlTextures::Rasterize(const std::string& text, int pixelSize, int lineAlign) {
  if (text.empty()) return {};
  TTF_Font* font = Fonts::Get().At(pixelSize);
  TTF_SetFontWrappedAlign(font, lineAlign == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                : lineAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_LEFT);
  ++rasterCount_;
  // Wrap length 0: lines break at newlines only.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!s) throw PlatformError(std::string("cannot render text: ") + TTF_GetError());
  Text out;
  out.width = s->w;
  out.height = s->h;
  out.texture = SDL_CreateTextureFromSurface(r_, s);
  SDL_FreeSurface(s);
  if (!out.texture) throw PlatformError(std::string("cannot create a texture: ") + SDL_GetError());
  SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
  return out;
}

SdlTextures::Text SdlTextures::OwnedText(const Object& owner, const std::string& text, int pixelSize, int lineAlign) {
  auto it = owned_.find(&owner);
  if (it != owned_.end() && it->second.token == owner.Token()) {
    TextEntry& e = it->second;
    e.used = frame_;
    if (e.text == text && e.px == pixelSize && e.align == lineAlign) return e.t;
    if (e.t.texture) SDL_DestroyTexture(e.t.texture);
    e.t = Rasterize(text, pixelSize, lineAlign);
    e.text = text, e.px = pixelSize, e.align = lineAlign;
    return e.t;
  }
  if (it != owned_.end() && it->second.t.texture) SDL_DestroyTexture(it->second.t.texture);
  TextEntry e{owner.Token(), text, pixelSize, lineAlign, Rasterize(text, pixelSize, lineAlign), frame_};
  owned_[&owner] = e;
  return e.t;
}

SdlTextures::Text SdlTextures::LooseText(const std::string& text, int pixelSize, int lineAlign) {
  const auto key = std::make_tuple(text, pixelSize, lineAlign);
  if (auto it = loose_.find(key); it != loose_.end()) {
    it->second.second = frame_;
    return it->second.first;
  }
  Text t = Rasterize(text, pixelSize, lineAlign);
  loose_[key] = {t, frame_};
  return t;
}

void SdlTextures::Sweep() {
  const auto stale = [&](uint64_t used, uint64_t keep) { return frame_ > used + keep; };
  for (auto it = shapes_.begin(); it != shapes_.end();)
    if (stale(it->second.used, kKeepFrames)) {
      SDL_DestroyTexture(it->second.tex);
      it = shapes_.erase(it);
    } else {
      ++it;
    }
  for (auto it = sprites_.begin(); it != sprites_.end();)
    if (it->second.sprite.expired() || stale(it->second.used, kKeepFrames)) {
      SDL_DestroyTexture(it->second.tex);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  for (auto it = owned_.begin(); it != owned_.end();)
    if (!it->second.token->alive || stale(it->second.used, kKeepFrames)) {
      if (it->second.t.texture) SDL_DestroyTexture(it->second.t.texture);
      it = owned_.erase(it);
    } else {
      ++it;
    }
  // Immediate labels live one frame past their last use.
  for (auto it = loose_.begin(); it != loose_.end();)
    if (stale(it->second.second, 1)) {
      if (it->second.first.texture) SDL_DestroyTexture(it->second.first.texture);
      it = loose_.erase(it);
    } else {
      ++it;
    }
}

void SdlTextures::Clear() {
  for (auto& [k, e] : shapes_) SDL_DestroyTexture(e.tex);
  for (auto& [k, e] : sprites_) SDL_DestroyTexture(e.tex);
  for (auto& [k, e] : owned_)
    if (e.t.texture) SDL_DestroyTexture(e.t.texture);
  for (auto& [k, e] : loose_)
    if (e.first.texture) SDL_DestroyTexture(e.first.texture);
  shapes_.clear();
  sprites_.clear();
  owned_.clear();
  loose_.clear();
}

}  // namespace eng
