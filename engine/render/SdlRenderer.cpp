#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlatformError.h"
#include "engine/render/Camera.h"
#include "engine/render/SdlTextures.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace eng {

namespace {
Uint8 Byte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

[[noreturn]] void Fail(const std::string& what) { throw PlatformError(what + ": " + SDL_GetError()); }
}  // namespace

// ---------------------------------------------------------------- set-up

SdlRenderer::SdlRenderer(Runtime& rt) : rt_(&rt) {}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(Runtime& rt) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(rt));
  r->MakeOffscreenTarget(rt.ScreenWidth(), rt.ScreenHeight());
  return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateWindowed(Runtime& rt, const WindowOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("cannot start SDL video");
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(rt));
  r->readableFrame_ = o.readableFrame;
  // Window units; a requested scale asks for that many pixels a unit, which a desktop
  // that does not scale windows itself (X11) can only give as a window of more pixels.
  const float scale = o.scale > 0 ? o.scale : 1.0f;
  auto fitted = [&](float k, int& w, int& h) {
    w = std::max(1, int(std::lround(rt.ScreenWidth() * k)));
    h = std::max(1, int(std::lround(rt.ScreenHeight() * k)));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      const float fit = std::min({1.0f, 0.9f * usable.w / w, 0.9f * usable.h / h});
      w = std::max(1, int(w * fit));
      h = std::max(1, int(h * fit));
    }
  };
  int w = 0, h = 0;
  fitted(scale, w, h);
  r->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!r->window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Fail("cannot open a window");
  }
  if (!o.forceSoftware)
    r->renderer_ = SDL_CreateRenderer(r->window_, -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                                          (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
  if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!r->renderer_) Fail("cannot create a renderer");
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r->renderer_, &info) == 0) r->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  // A desktop that scales windows itself (Wayland, macOS) gives more pixels than units
  // already; a requested scale then counts on top of what it gives.
  const float desktop = r->density().ScaleY();
  if (o.scale > 0 && std::fabs(desktop - 1.0f) > 0.01f) {
    fitted(scale / desktop, w, h);
    SDL_SetWindowSize(r->window_, w, h);
  }
  r->textures_ = std::make_unique<SdlTextures>(r->renderer_, !r->accelerated_);
  int ow = 0, oh = 0;
  r->OutputSize(ow, oh);
  rt.SetScreen(ow, oh);
  r->MakeWindowTarget(ow, oh);
  return r;
}

PixelDensity SdlRenderer::density() const {
  PixelDensity d;
  OutputSize(d.drawableW, d.drawableH);
  d.windowW = d.drawableW, d.windowH = d.drawableH;
  if (window_) SDL_GetWindowSize(window_, &d.windowW, &d.windowH);
  return d;
}

SdlRenderer::~SdlRenderer() {
  textures_.reset();
  if (frameTex_) SDL_DestroyTexture(frameTex_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void SdlRenderer::ResetTextures() {
  if (textures_) rasterBase_ += textures_->textRasterCount();
  textures_.reset();
}

void SdlRenderer::MakeOffscreenTarget(int w, int h) {
  ResetTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) Fail("cannot create a frame surface");
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) Fail("cannot create the software renderer");
  textures_ = std::make_unique<SdlTextures>(renderer_, true);
  frameW_ = w, frameH_ = h;
  hasFrame_ = false;
}

void SdlRenderer::MakeWindowTarget(int w, int h) {
  if (frameTex_) SDL_DestroyTexture(frameTex_);
  frameTex_ = nullptr;
  if (readableFrame_) {
    frameTex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!frameTex_) Fail("cannot create the frame texture");
  }
  frameW_ = w, frameH_ = h;
  hasFrame_ = false;
}

void SdlRenderer::OutputSize(int& w, int& h) const {
  if (window_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else {
    w = frameW_, h = frameH_;
  }
}

uint64_t SdlRenderer::textRasterCount() const { return rasterBase_ + (textures_ ? textures_->textRasterCount() : 0); }

// ---------------------------------------------------------------- frame

void SdlRenderer::Render(Runtime& rt) {
  const int W = rt.ScreenWidth(), H = rt.ScreenHeight();
  if (W != frameW_ || H != frameH_) {
    if (window_)
      MakeWindowTarget(W, H);
    else
      MakeOffscreenTarget(W, H);
  }
  if (frameTex_) SDL_SetRenderTarget(renderer_, frameTex_);
  stats_ = {};
  textures_->NextFrame();

  auto cameras = Camera::allCameras(rt);
  if (cameras.empty() || cameras.front()->clearFlags() != Camera::Clear::SolidColor) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  DrawWorld(rt);
  DrawUI(rt);
  DrawLabels(rt);
  textures_->Sweep();

  if (window_) {
    if (frameTex_) {
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_RenderCopy(renderer_, frameTex_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderFlush(renderer_);
  }
  hasFrame_ = true;
}

void SdlRenderer::DrawTexture(SDL_Texture* t, Vec2 c, Vec2 s, float degrees) {
  if (!t) return;
  const float w = std::fabs(s.x), h = std::fabs(s.y);
  const SDL_FRect dst{c.x - w * 0.5f, (frameH_ - c.y) - h * 0.5f, w, h};
  int flip = SDL_FLIP_NONE;
  if (s.x < 0) flip |= SDL_FLIP_HORIZONTAL;
  if (s.y < 0) flip |= SDL_FLIP_VERTICAL;
  if (degrees == 0.0f && flip == SDL_FLIP_NONE) {
    // At its own size on whole pixels the software renderer blits without scaling,
    // several times faster than a scaled copy.
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    if (std::fabs(w - tw) < 0.05f && std::fabs(h - th) < 0.05f) {
      const SDL_Rect exact{int(std::lround(dst.x)), int(std::lround(dst.y)), tw, th};
      SDL_RenderCopy(renderer_, t, nullptr, &exact);
    } else {
      SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    }
  } else
    SDL_RenderCopyExF(renderer_, t, nullptr, &dst, -degrees, nullptr, SDL_RendererFlip(flip));
}

void SdlRenderer::DrawShape(Shape shape, float radius, Vec2 c, Vec2 s, float degrees, Color col) {
  if (shape != Shape::Rect && !(shape == Shape::RoundedRect && radius < 0.5f)) {
    // Drawn at its final pixel size, so edges stay crisp and the copy is unscaled.
    const int w = int(std::lround(std::fabs(s.x))), h = int(std::lround(std::fabs(s.y)));
    if (w < 1 || h < 1) return;
    DrawTexture(textures_->ShapeTexture(shape, w, h, int(std::lround(radius)), col), c,
                {float(s.x < 0 ? -w : w), float(s.y < 0 ? -h : h)}, degrees);
    return;
  }
  const SDL_Color sc{Byte(col.r), Byte(col.g), Byte(col.b), Byte(col.a)};
  // The software renderer blends even opaque fills, at three times the cost.
  SDL_SetRenderDrawBlendMode(renderer_, sc.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const float w = std::fabs(s.x), h = std::fabs(s.y);
  if (degrees == 0.0f) {
    SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
    // Edges snapped to whole pixels: crisp, and the software fill stays on its fast path.
    const int x0 = int(std::lround(c.x - w * 0.5f)), x1 = int(std::lround(c.x + w * 0.5f));
    const int y0 = int(std::lround((frameH_ - c.y) - h * 0.5f)), y1 = int(std::lround((frameH_ - c.y) + h * 0.5f));
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRect(renderer_, &r);
    return;
  }
  const float rad = degrees * 3.14159265358979f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
  SDL_Vertex v[4];
  const float lx[4] = {-w * 0.5f, w * 0.5f, w * 0.5f, -w * 0.5f}, ly[4] = {-h * 0.5f, -h * 0.5f, h * 0.5f, h * 0.5f};
  for (int i = 0; i < 4; ++i) {
    const float x = c.x + lx[i] * cs - ly[i] * sn, y = c.y + lx[i] * sn + ly[i] * cs;
    v[i] = SDL_Vertex{SDL_FPoint{x, frameH_ - y}, sc, SDL_FPoint{0, 0}};
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

// ---------------------------------------------------------------- world

void SdlRenderer::DrawWorld(Runtime& rt) {
  struct Item {
    float z;
    int order;
    SpriteRenderer* sprite;
    TextMesh* text;
  };
  std::vector<Item> items;
  for (Camera* cam : Camera::allCameras(rt)) {
    if (cam->clearFlags() == Camera::Clear::SolidColor) {
      const Color b = cam->backgroundColor();
      SDL_SetRenderDrawColor(renderer_, Byte(b.r), Byte(b.g), Byte(b.b), 255);
      SDL_RenderClear(renderer_);
    }
    const Vec3 cp = cam->transform().position();
    const float ppu = float(frameH_) / (2.0f * cam->orthographicSize());
    items.clear();
    for (auto& up : rt.Objects()) {
      GameObject& o = *up;
      if (o.destroyed() || !cam->Sees(o.layer()) || !o.activeInHierarchy()) continue;
      const float z = o.transform().position().z, dz = z - cp.z;
      if (dz < cam->nearClipPlane() || dz > cam->farClipPlane()) continue;
      for (auto* s : o.GetComponents<SpriteRenderer>())
        if (s->enabled()) items.push_back({z, s->sortingOrder(), s, nullptr});
      for (auto* t : o.GetComponents<TextMesh>())
        if (t->enabled() && !t->text().empty()) items.push_back({z, t->sortingOrder(), nullptr, t});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.z != b.z) return a.z > b.z;
      return a.order < b.order;
    });
    for (const Item& it : items) {
      Transform& tr = it.sprite ? it.sprite->transform() : it.text->transform();
      const Vec3 sp = cam->WorldToScreenPoint(tr.position());
      const Vec3 ls = tr.lossyScale();
      const float deg = tr.eulerAngles().z;
      if (it.sprite) {
        SpriteRenderer& s = *it.sprite;
        const Color col = s.color();
        if (col.a <= 0) continue;
        const Vec2 raster = s.size() * ppu;
        const Vec2 px{raster.x * ls.x, raster.y * ls.y};
        const float half = 0.5f * std::sqrt(px.x * px.x + px.y * px.y);
        if (sp.x + half < 0 || sp.x - half > frameW_ || sp.y + half < 0 || sp.y - half > frameH_) continue;
        if (s.sprite())
          DrawTexture(textures_->SpriteTexture(s.sprite(), col), sp.xy(), px, deg);
        else
          DrawShape(s.shape(), s.cornerRadius() * ppu * std::min(std::fabs(ls.x), std::fabs(ls.y)), sp.xy(), px, deg,
                    col);
        ++stats_.sprites;
      } else {
        TextMesh& t = *it.text;
        const Color col = t.color();
        const int rasterPx = int(std::lround(t.characterSize() * ppu));
        if (col.a <= 0 || rasterPx < 1) continue;
        const auto tex = textures_->OwnedText(t, t.text(), rasterPx, int(t.anchor()) % 3, col);
        const float k = t.characterSize() * ppu / float(rasterPx);
        const Vec2 size{tex.width * k * ls.x, tex.height * k * ls.y};
        // The text's centre relative to its anchor point, turned with the label.
        const Vec2 off{(0.5f - AnchorX(t.anchor())) * size.x, (0.5f - AnchorY(t.anchor())) * size.y};
        const float rad = deg * 3.14159265358979f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 c{sp.x + off.x * cs - off.y * sn, sp.y + off.x * sn + off.y * cs};
        DrawTexture(tex.texture, c, size, deg);
        ++stats_.texts;
      }
    }
  }
}

// ---------------------------------------------------------------- UI

void SdlRenderer::DrawUI(Runtime& rt) {
  for (const UIElement& e : UI::Layout(rt)) DrawUIElement(e);
}

void SdlRenderer::DrawUIElement(const UIElement& e) {
  const auto graphics = e.object->GetComponents<UIGraphic>();
  if (graphics.empty() || e.groupAlpha <= 0) return;
  const float cs = e.canvas->scaleFactor();
  const float sx = e.toScreen.ScaleX(), sy = e.toScreen.ScaleY();
  const float flipX = e.toScreen.Determinant() < 0 ? -1.0f : 1.0f;
  const float deg = e.toScreen.RotationDegrees();
  const Rect& r = e.localRect;
  for (UIGraphic* g : graphics) {
    if (!g->enabled()) continue;
    Color col = g->color();
    col.a *= e.groupAlpha;
    if (col.a <= 0) continue;
    if (auto* img = dynamic_cast<UIImage*>(g)) {
      const Vec2 c = e.toScreen.Apply({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
      const Vec2 px{r.width * sx * flipX, r.height * sy};
      if (img->sprite())
        DrawTexture(textures_->SpriteTexture(img->sprite(), col), c, px, deg);
      else
        DrawShape(img->shape(), img->cornerRadius() * std::min(sx, sy), c, px, deg, col);
      ++stats_.uiGraphics;
    } else if (auto* txt = dynamic_cast<UIText*>(g)) {
      const int rasterPx = int(std::lround(txt->fontSize() * cs));
      if (rasterPx < 1 || txt->text().empty()) continue;
      const auto tex = textures_->OwnedText(*txt, txt->text(), rasterPx, int(txt->alignment()) % 3, col);
      const float k = float(txt->fontSize()) / float(rasterPx);
      const float tw = tex.width * k, th = tex.height * k;
      const float x0 = r.x + (r.width - tw) * AnchorX(txt->alignment());
      const float y0 = r.y + (r.height - th) * AnchorY(txt->alignment());
      const Vec2 c = e.toScreen.Apply({x0 + tw * 0.5f, y0 + th * 0.5f});
      DrawTexture(tex.texture, c, {tw * sx * flipX, th * sy}, deg);
      ++stats_.uiGraphics;
    }
  }
}

void SdlRenderer::DrawLabels(Runtime& rt) {
  for (const auto& l : GUI::TakeLabels(rt)) {
    if (l.text.empty() || l.style.fontSize < 1 || l.style.textColor.a <= 0) continue;
    const auto tex = textures_->LooseText(l.text, l.style.fontSize, int(l.style.alignment) % 3, l.style.textColor);
    const float x0 = l.rect.x + (l.rect.width - tex.width) * AnchorX(l.style.alignment);
    const float y0 = l.rect.y + (l.rect.height - tex.height) * AnchorY(l.style.alignment);
    DrawTexture(tex.texture, {x0 + tex.width * 0.5f, y0 + tex.height * 0.5f}, {float(tex.width), float(tex.height)}, 0);
  }
}

// ---------------------------------------------------------------- read back

SDL_Surface* SdlRenderer::ReadFrame() {
  if (!hasFrame_) Render(*rt_);
  if (!window_) return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!frameTex_) Fail("this window keeps no readable frame");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, frameW_, frameH_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) Fail("cannot create a surface");
  SDL_SetRenderTarget(renderer_, frameTex_);
  const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
  SDL_SetRenderTarget(renderer_, nullptr);
  if (rc != 0) {
    SDL_FreeSurface(s);
    Fail("cannot read the frame");
  }
  return s;
}

void SdlRenderer::SaveScreenshot(const std::string& path) {
  if (!hasFrame_) Render(*rt_);
  // Off-screen the frame itself is written, without a copy of it (a frame's worth of
  // memory and time at start-up, when the first screenshot is taken).
  SDL_Surface* s = window_ ? ReadFrame() : surface_;
  if (!s) Fail("cannot read the frame");
  // Opaque output: the frame's alpha channel carries nothing worth keeping.
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(s, &mode);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) row[x] |= 0xff000000u;
  }
  const int rc = IMG_SavePNG(s, path.c_str());
  if (s != surface_)
    SDL_FreeSurface(s);
  else
    SDL_SetSurfaceBlendMode(s, mode);
  if (rc != 0) throw PlatformError("cannot write screenshot " + path + ": " + IMG_GetError());
}

std::shared_ptr<Sprite> SdlRenderer::CaptureFrame() {
  SDL_Surface* s = ReadFrame();
  if (!s) Fail("cannot read the frame");
  std::vector<uint32_t> px(size_t(s->w) * s->h);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) px[size_t(y) * s->w + x] = (row[x] << 8) | 0xffu;  // ARGB to RGBA, opaque
  }
  auto out = std::make_shared<Sprite>(s->w, s->h, std::move(px), "frame");
  SDL_FreeSurface(s);
  return out;
}

std::optional<Color> SdlRenderer::PixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= frameW_ || y >= frameH_) return std::nullopt;
  SDL_Surface* s = ReadFrame();
  if (!s) return std::nullopt;
  const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                      size_t(frameH_ - 1 - y) * s->pitch);
  const uint32_t p = row[x];
  SDL_FreeSurface(s);
  return Color(((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f, 1.0f);
}

}  // namespace eng
