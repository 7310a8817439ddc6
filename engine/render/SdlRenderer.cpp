/*
 * Draws frames through SDL into a window or an off-screen surface, repainting only what differs
 * from the frame before where that frame can still be drawn over. The Draw methods record
 * operations through Push under the key in drawing_, which has to be set first. Render then has
 * Changed compare ops_ with lastOps_ and runs Execute on what needs repainting. Screen points
 * count y from the bottom and SDL from the top, so y is turned over as an operation is built.
 * hasFrame_ says whether the current target holds a finished frame.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformError.h"
#include "engine/render/Camera.h"
#include "engine/render/PngEncoder.h"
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
// Values outside 0 to 1 are clamped before the conversion, which would otherwise wrap: 1.2 gives
// 255, and 0.5 gives 127.5, rounded to 128.
Uint8 Byte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The message takes in SDL's last error.
[[noreturn]] void Fail(const std::string& what) { throw PlatformError(what + ": " + SDL_GetError()); }

void WritePng(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  // The overload with an error code does not throw: a path that does not exist yet, or cannot be
  // examined, goes to the atomic write below.
  const auto status = std::filesystem::status(path, ec);
  // A device or a pipe is written as it is; a file is replaced whole or left as it was,
  // never cut to nothing.
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    Files::WriteText(path, bytes);
  else
    Files::WriteTextAtomic(path, bytes);
}
}  // namespace

// ---------------------------------------------------------------- set-up

SdlRenderer::SdlRenderer(Runtime& rt) : rt_(&rt) {}

// Needs no SDL video and no window: a software renderer draws into a surface of the runtime's
// screen size.
std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(Runtime& rt) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(rt));
  r->MakeOffscreenTarget(rt.ScreenWidth(), rt.ScreenHeight());
  return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateWindowed(Runtime& rt, const WindowOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("cannot start SDL video");
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(rt));
  // Set before MakeWindowTarget runs, which reads it to decide on a frame texture.
  r->readableFrame_ = o.readableFrame;
  // Window units; a requested scale asks for that many pixels a unit, which a desktop
  // that does not scale windows itself (X11) can only give as a window of more pixels.
  const float scale = o.scale > 0 ? o.scale : 1.0f;
  // Sizes the window as the runtime's screen times k, then shrinks both sides by one factor, which
  // keeps the proportions, until it takes at most nine tenths of the display's usable area. A
  // request of 2000 by 1000 on 1000 by 1000 usable gets the factor 0.45 and ends near 900 by 450.
  // When the display cannot be queried the size stays as asked.
  auto fitted = [&](float k, int& w, int& h) {
    w = std::max(1, int(std::lround(static_cast<float>(rt.ScreenWidth()) * k)));
    h = std::max(1, int(std::lround(static_cast<float>(rt.ScreenHeight()) * k)));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      const float fit = std::min({1.0f, 0.9f * static_cast<float>(usable.w) / static_cast<float>(w),
                                  0.9f * static_cast<float>(usable.h) / static_cast<float>(h)});
      w = std::max(1, int(static_cast<float>(w) * fit));
      h = std::max(1, int(static_cast<float>(h) * fit));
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
  // Reached with no renderer either because software was asked for or because the accelerated one
  // could not be made.
  if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  // From here a throw cleans up through the destructor of r: window_ is set, so it destroys the
  // window and stops SDL video. The failed window above leaves window_ null and has to stop video
  // itself.
  if (!r->renderer_) Fail("cannot create a renderer");
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r->renderer_, &info) == 0) r->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  // A desktop that scales windows itself (Wayland, macOS) gives more pixels than units
  // already; a requested scale then counts on top of what it gives.
  const float desktop = r->density().ScaleY();
  if (o.scale > 0 && std::fabs(desktop - 1.0f) > 0.01f) {
    // A scale of 3 on a desktop that already gives 2 pixels a unit makes the window 1.5 times the
    // screen's size in units, and so 3 times in pixels.
    fitted(scale / desktop, w, h);
    SDL_SetWindowSize(r->window_, w, h);
  }
  r->textures_ = std::make_unique<SdlTextures>(r->renderer_, !r->accelerated_);
  int ow = 0, oh = 0;
  r->OutputSize(ow, oh);
  // The runtime's screen becomes the real output in pixels, whatever size was asked for, so
  // cameras and UI lay out for the pixels they are drawn on.
  rt.SetScreen(ow, oh);
  // Asked before MakeWindowTarget, which makes no frame texture when the back buffer itself can be
  // read again.
  r->backKept_ = r->BackBufferKept();
  r->MakeWindowTarget(ow, oh);
  return r;
}

PixelDensity SdlRenderer::density() const {
  PixelDensity d;
  OutputSize(d.drawableW, d.drawableH);
  // Without a window, units and pixels are the same and both scales come out as 1.
  d.windowW = d.drawableW, d.windowH = d.drawableH;
  if (window_) SDL_GetWindowSize(window_, &d.windowW, &d.windowH);
  return d;
}

// Goes from the dependent to what it depends on: textures belong to the renderer, and the renderer
// draws into the surface or the window. The video subsystem is released only if a window was made,
// as only CreateWindowed starts it.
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

// Carries the old cache's raster count over into rasterBase_ first, so textRasterCount keeps
// rising across a resize instead of starting again at zero.
void SdlRenderer::ResetTextures() {
  if (textures_) rasterBase_ += textures_->textRasterCount();
  textures_.reset();
}

// Replaces the surface, its renderer and the textures together, since neither of the latter two
// can outlive what it was made for. Clearing hasFrame_ makes the next Render draw everything,
// because the new surface holds no earlier frame.
void SdlRenderer::MakeOffscreenTarget(int w, int h) {
  ResetTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  // Cleared at once, so that if making the surface fails the destructor does not destroy the old
  // renderer a second time.
  renderer_ = nullptr;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) Fail("cannot create a frame surface");
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) Fail("cannot create the software renderer");
  textures_ = std::make_unique<SdlTextures>(renderer_, true);
  frameW_ = w, frameH_ = h;
  hasFrame_ = false;
}

// Prepares the window for frames of this size. The renderer and its textures stay as they are;
// only the frame texture depends on the size.
void SdlRenderer::MakeWindowTarget(int w, int h) {
  if (frameTex_) SDL_DestroyTexture(frameTex_);
  frameTex_ = nullptr;
  // Frames go through a texture only when they must stay readable and a present would lose them.
  // Otherwise they are drawn straight into the window, which saves a full copy each frame.
  if (readableFrame_ && !backKept_) {
    frameTex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!frameTex_) Fail("cannot create the frame texture");
    SDL_SetTextureBlendMode(frameTex_, SDL_BLENDMODE_NONE);  // shown as it is, over nothing
  }
  frameW_ = w, frameH_ = h;
  hasFrame_ = false;
}

// Whether a present leaves the frame just shown in the back buffer (a swap by copy, as
// Mesa's software GL and SDL's window surface do), so the next frame may draw over it;
// a swap of buffers leaves an older frame or nothing there. Two shades of black no one
// sees, each presented and read back.
bool SdlRenderer::BackBufferKept() {
#ifdef __EMSCRIPTEN__
  // The page's WebGL canvas is made without preserveDrawingBuffer: the browser clears it
  // once shown, after the frame callback, which a check inside the callback cannot see.
  return false;
#endif
  const SDL_Rect corner{0, 0, 1, 1};
  // Two different values are tried so that one that happens to be there already cannot pass for a
  // kept frame. The read comes after the present, and the mask leaves alpha out of the comparison.
  for (Uint8 blue : {Uint8(1), Uint8(2)}) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, blue, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    Uint32 got = 0;
    if (SDL_RenderReadPixels(renderer_, &corner, SDL_PIXELFORMAT_ARGB8888, &got, 4) != 0 || (got & 0xffffffu) != blue)
      return false;
  }
  return true;
}

void SdlRenderer::OutputSize(int& w, int& h) const {
  if (window_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else {
    w = frameW_, h = frameH_;
  }
}

// The count of the present cache on top of those thrown away by ResetTextures.
uint64_t SdlRenderer::textRasterCount() const { return rasterBase_ + (textures_ ? textures_->textRasterCount() : 0); }

// ---------------------------------------------------------------- frame

void SdlRenderer::Render(Runtime& rt) {
  const int W = rt.ScreenWidth(), H = rt.ScreenHeight();
  // The runtime's screen size decides, and it can change between frames. The target has to match
  // before anything is recorded, because the operations turn y over with frameH_.
  if (W != frameW_ || H != frameH_) {
    if (window_)
      MakeWindowTarget(W, H);
    else
      MakeOffscreenTarget(W, H);
  }
  stats_ = {};
  textures_->NextFrame();

  // From here to Changed nothing reaches the target: the draws only fill ops_, in drawing order.
  ops_.clear();
  auto cameras = Camera::allCameras(rt);
  // The lowest camera is the one that has to cover the last frame. If it does not clear to a
  // colour, or there is no camera, a black clear goes first, keyed by the renderer itself.
  if (cameras.empty() || cameras.front()->clearFlags() != Camera::Clear::SolidColor) {
    drawing_ = this;
    DrawClear({0, 0, 0, 1});
  }
  DrawWorld(rt);
  DrawUI(rt);
  DrawLabels(rt);

  if (frameTex_) SDL_SetRenderTarget(renderer_, frameTex_);
  // An empty list means the whole frame has to be drawn. That nothing changed is told by a single
  // empty rectangle, which the loop below skips, so no pixel is drawn.
  const std::vector<SDL_Rect> changed = Changed();
  if (changed.empty()) {
    stats_.pixelsDrawn = static_cast<long long>(frameW_) * frameH_;
    for (const Op& op : ops_) Execute(op, nullptr);
  } else {
    stats_.wholeFrame = false;
    for (const SDL_Rect& c : changed) {
      if (c.w <= 0 || c.h <= 0) continue;  // an empty clip would clip nothing
      stats_.pixelsDrawn += static_cast<long long>(c.w) * c.h;
      SDL_RenderSetClipRect(renderer_, &c);
      // Every operation touching the rectangle runs again in the recorded order, the clear
      // included, so blended draws are laid over a fresh background and not over their own earlier
      // result.
      for (const Op& op : ops_)
        if (SDL_HasIntersection(&op.bounds, &c)) Execute(op, &c);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  // The operations hold bare texture pointers, so the sweep waits until Execute has used them.
  textures_->Sweep();
  // This frame becomes the one to compare with, and the old vector's memory is used again.
  // Textures named in lastOps_ may be gone by the next frame, so the comparison goes by serials
  // and does not touch those pointers.
  std::swap(ops_, lastOps_);

  if (window_) {
    if (frameTex_) {
      // The window has to be the target again before the finished texture is copied to it and
      // presented.
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, frameTex_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
  } else {
    // SDL may still hold batched draw commands; the flush carries them out, so that surface_ can
    // be read directly afterwards.
    SDL_RenderFlush(renderer_);
  }
  hasFrame_ = true;
}

// ---------------------------------------------------------------- changed rectangles

namespace {
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}
// Multiplied in 64 bits, as the sums over several rectangles are too.
long long Area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

// Indices into `seq` of one longest strictly increasing subsequence.
std::vector<size_t> LongestIncreasing(const std::vector<int>& seq) {
  // tails[n] is the index of the smallest value that ends an increasing run of n + 1 values, and
  // prev links each index to the one before it in its run. For {2, 0, 1} the 0 replaces the 2 and
  // the 1 extends it, giving the indices 2 and 1. They come out last to first, which is enough for
  // a caller that only marks them.
  std::vector<size_t> tails, prev(seq.size(), SIZE_MAX);
  for (size_t i = 0; i < seq.size(); ++i) {
    auto it = std::lower_bound(tails.begin(), tails.end(), seq[i], [&](size_t t, int v) { return seq[t] < v; });
    if (it != tails.begin()) prev[i] = *(it - 1);
    if (it == tails.end())
      tails.push_back(i);
    else
      *it = i;
  }
  std::vector<size_t> out;
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = prev[i]) out.push_back(i);
  return out;
}
}  // namespace

// Whether both operations would paint the same pixels. Textures are compared by serial and not by
// pointer, since a new texture can get the address of a freed one. Positions are compared exactly,
// so the smallest move counts as a change.
bool SdlRenderer::Op::SameDraw(const Op& o) const {
  if (kind != o.kind || serial != o.serial || r != o.r || g != o.g || b != o.b || a != o.a || blend != o.blend)
    return false;
  switch (kind) {
    // Clears cover the whole frame, and a new frame size drops the last frame altogether, so the
    // colour compared above is all that can differ.
    case Kind::Clear: return true;
    case Kind::Fill:
    case Kind::Copy: return SDL_RectEquals(&rect, &o.rect);
    case Kind::CopyF:
      return frect.x == o.frect.x && frect.y == o.frect.y && frect.w == o.frect.w && frect.h == o.frect.h;
    case Kind::CopyEx:
      return frect.x == o.frect.x && frect.y == o.frect.y && frect.w == o.frect.w && frect.h == o.frect.h &&
             degrees == o.degrees && flip == o.flip;
    case Kind::Geometry: return std::equal(vx, vx + 4, o.vx) && std::equal(vy, vy + 4, o.vy);
  }
  return false;
}

// Finds where this frame differs from the last by matching recorded operations, without looking at
// pixels. An empty result asks for the whole frame; otherwise the rectangles lie within the screen
// and do not overlap.
std::vector<SDL_Rect> SdlRenderer::Changed() const {
  const SDL_Rect screen{0, 0, frameW_, frameH_};
  // Drawing over the last frame needs one to be there: none has been drawn at this size yet, or
  // the window neither keeps its back buffer nor has a frame texture.
  if (!hasFrame_ || (window_ && !frameTex_ && !backKept_)) return {};
  std::vector<SDL_Rect> dirty;
  auto mark = [&](const SDL_Rect& r) {
    SDL_Rect in;
    if (SDL_IntersectRect(&r, &screen, &in)) dirty.push_back(in);
  };
  // Draws are matched by what draws them; one that stays the same but moves against the
  // others in the drawing order counts as changed, unless it keeps its place in a longest
  // run of matched draws whose order holds.
  std::unordered_map<const void*, std::vector<int>> last;
  for (size_t i = 0; i < lastOps_.size(); ++i) {
    // Maps a key and part to the index in the last frame, with -1 for parts not seen. When one key
    // draws in two separate runs, as a sprite under two cameras can, the later index replaces the
    // earlier. The earlier one then stays unkept and its bounds are repainted, which costs pixels
    // but misses no change.
    auto& v = last[lastOps_[i].key];
    if (v.size() <= size_t(lastOps_[i].part)) v.resize(size_t(lastOps_[i].part) + 1, -1);
    v[size_t(lastOps_[i].part)] = int(i);
  }
  std::vector<bool> kept(lastOps_.size(), false);
  std::vector<int> order;     // last frame's index of each draw that stays the same
  std::vector<size_t> which;  // its index now
  for (size_t i = 0; i < ops_.size(); ++i) {
    const Op& op = ops_[i];
    int j = -1;
    if (auto it = last.find(op.key); it != last.end() && size_t(op.part) < it->second.size()) j = it->second[size_t(op.part)];
    if (j < 0) {
      // Nothing drew this last frame, so only its present place needs painting.
      mark(op.bounds);
      continue;
    }
    // Set before the comparison: a draw that changed is still matched, and its old bounds are
    // marked here and not again among the vanished ones.
    kept[size_t(j)] = true;
    if (!op.SameDraw(lastOps_[size_t(j)])) {
      // Both places are dirty, the new one to show the draw and the old one to uncover what lay
      // beneath.
      mark(op.bounds);
      mark(lastOps_[size_t(j)].bounds);
      continue;
    }
    order.push_back(j);
    which.push_back(i);
  }
  // What was drawn last frame and has no match now must be painted away.
  for (size_t j = 0; j < lastOps_.size(); ++j)
    if (!kept[j]) mark(lastOps_[j].bounds);
  // If A, B, C were drawn last time and C, A, B now, order is {2, 0, 1}. The longest run is A, B,
  // so only C is repainted, and every pair whose order changed has at least one member marked.
  std::vector<bool> inOrder(order.size(), false);
  for (size_t k : LongestIncreasing(order)) inOrder[k] = true;
  for (size_t k = 0; k < order.size(); ++k)
    if (!inOrder[k]) mark(ops_[which[k]].bounds);
  // Told apart from an empty list, which would redraw everything.
  if (dirty.empty()) return {SDL_Rect{0, 0, 0, 0}};  // nothing changed: nothing to draw

  // SDL's software renderer clips a scaled copy by rescaling what is left of it, which
  // samples other source pixels than the whole copy: such a copy is drawn whole or not at all.
  auto grow = [&](SDL_Rect& r) {
    bool grew = false;
    if (accelerated_) return grew;
    for (const Op& op : ops_) {
      if (op.kind != Op::Kind::CopyF || !SDL_HasIntersection(&op.bounds, &r)) continue;
      SDL_Rect in;
      SDL_IntersectRect(&op.bounds, &screen, &in);
      // The part outside the screen is left out, so a sprite hanging over the edge does not push
      // the rectangle past it.
      const SDL_Rect u = Union(r, in);
      if (!SDL_RectEquals(&u, &r)) r = u, grew = true;
    }
    return grew;
  };
  // Overlapping rectangles are joined (each is drawn from the background up), and so are
  // more than a few; past half the screen the whole frame costs no more.
  constexpr size_t kMaxRects = 8;
  for (bool again = true; again;) {
    again = false;
    // The |= calls grow for each rectangle even once again is true; a short-circuiting || would
    // skip the rest.
    for (SDL_Rect& r : dirty) again |= grow(r);
    // Joins wait until no rectangle grows, and the search restarts after each one, because a
    // joined rectangle can reach others or cut through another scaled copy. It ends because joins
    // shrink the list and growth stops at the screen's edges.
    for (size_t i = 0; i < dirty.size() && !again; ++i)
      for (size_t j = i + 1; j < dirty.size(); ++j)
        if (SDL_HasIntersection(&dirty[i], &dirty[j]) || dirty.size() > kMaxRects) {
          dirty[i] = Union(dirty[i], dirty[j]);
          dirty.erase(dirty.begin() + long(j));
          again = true;
          break;
        }
  }
  // The rectangles no longer overlap, so their areas add up without counting a pixel twice. On a
  // screen of 1000 by 800, more than 400000 dirty pixels lead to a whole frame.
  long long area = 0;
  for (const SDL_Rect& r : dirty) area += Area(r);
  if (area * 2 > Area(screen)) return {};
  return dirty;
}

// Completes an operation with its identity and its texture's state. Modulation is read now because
// a later draw may recolour the same texture before Execute runs, and the operation has to bring
// its own colour back.
void SdlRenderer::Push(Op op) {
  op.key = drawing_;
  // Numbers the consecutive operations of one key 0, 1, 2, so each can find its counterpart in the
  // last frame. Another key in between starts the count again.
  op.part = !ops_.empty() && ops_.back().key == drawing_ ? ops_.back().part + 1 : 0;
  if (op.texture) {
    // The texture's user data holds a number, not an address to follow; it serves as the texture's
    // identity in SameDraw.
    op.serial = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(op.texture));
    SDL_GetTextureColorMod(op.texture, &op.r, &op.g, &op.b);
    SDL_GetTextureAlphaMod(op.texture, &op.a);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(op.texture, &mode);
    op.blend = int(mode);
  }
  ops_.push_back(op);
}

// Carries out one recorded operation. clip is the rectangle already set on the renderer, or null
// for a whole frame; only a clear needs to know it.
void SdlRenderer::Execute(const Op& op, const SDL_Rect* clip) {
  if (op.texture) {
    // Only colour and alpha are put back; the blend mode stays the texture's own, and Push
    // recorded it for comparison alone.
    SDL_SetTextureColorMod(op.texture, op.r, op.g, op.b);
    SDL_SetTextureAlphaMod(op.texture, op.a);
  } else {
    SDL_SetRenderDrawColor(renderer_, op.r, op.g, op.b, op.a);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(op.blend));
  }
  switch (op.kind) {
    case Op::Kind::Clear:
      // A clear ignores the clip; a fill of the same colour keeps to it.
      if (clip) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, clip);
      } else {
        SDL_RenderClear(renderer_);
      }
      break;
    case Op::Kind::Fill: SDL_RenderFillRect(renderer_, &op.rect); break;
    case Op::Kind::Copy: SDL_RenderCopy(renderer_, op.texture, nullptr, &op.rect); break;
    case Op::Kind::CopyF: SDL_RenderCopyF(renderer_, op.texture, nullptr, &op.frect); break;
    case Op::Kind::CopyEx:
      SDL_RenderCopyExF(renderer_, op.texture, nullptr, &op.frect, op.degrees, nullptr, SDL_RendererFlip(op.flip));
      break;
    case Op::Kind::Geometry: {
      const SDL_Color c{op.r, op.g, op.b, op.a};
      SDL_Vertex v[4];
      for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{SDL_FPoint{op.vx[i], op.vy[i]}, c, SDL_FPoint{0, 0}};
      // Two triangles sharing the diagonal from corner 0 to corner 2 make up the four-sided shape.
      // With no texture the texture coordinates do not matter.
      const int idx[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
      break;
    }
  }
}

void SdlRenderer::DrawClear(Color c) {
  Op op;
  op.kind = Op::Kind::Clear;
  op.r = Byte(c.r), op.g = Byte(c.g), op.b = Byte(c.b), op.a = 255;
  // Covering the whole frame makes the clear meet every changed rectangle, so each is repainted
  // from the background up.
  op.bounds = {0, 0, frameW_, frameH_};
  Push(op);
}

namespace {
// Pixel bounds of a rectangle of floats, a pixel wider each way for filtering and rounding.
SDL_Rect Around(float x0, float y0, float x1, float y1) {
  // The range 10.2 to 19.6 becomes 9 to 21, a width of 12. Bounds that are too small would leave
  // stale pixels behind, while bounds that are too large only cost some drawing.
  const int ix = int(std::floor(x0)) - 1, iy = int(std::floor(y0)) - 1;
  return {ix, iy, int(std::ceil(x1)) + 1 - ix, int(std::ceil(y1)) + 1 - iy};
}
}  // namespace

// Draws t centred on c, a screen point counted from the bottom left, at size s in pixels. A
// negative width or height mirrors the picture, and degrees turn it counterclockwise. A null
// texture draws nothing.
void SdlRenderer::DrawTexture(SDL_Texture* t, Vec2 c, Vec2 s, float degrees) {
  if (!t) return;
  const float w = std::fabs(s.x), h = std::fabs(s.y);
  // SDL wants the top left corner: in a frame 600 high, a centre at y 100 with height 40 gives a
  // top edge of 600 - 100 - 20 = 480.
  const SDL_FRect dst{c.x - w * 0.5f, (frameH_ - c.y) - h * 0.5f, w, h};
  int flip = SDL_FLIP_NONE;
  if (s.x < 0) flip |= SDL_FLIP_HORIZONTAL;
  if (s.y < 0) flip |= SDL_FLIP_VERTICAL;
  Op op;
  op.texture = t;
  op.frect = dst;
  op.bounds = Around(dst.x, dst.y, dst.x + w, dst.y + h);
  if (degrees == 0.0f && flip == SDL_FLIP_NONE) {
    // At its own size on whole pixels the software renderer blits without scaling,
    // several times faster than a scaled copy.
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    // Sizes come from float arithmetic, so a difference below a twentieth of a pixel still counts
    // as the texture's own size.
    if (std::fabs(w - static_cast<float>(tw)) < 0.05f && std::fabs(h - static_cast<float>(th)) < 0.05f) {
      op.kind = Op::Kind::Copy;
      op.rect = {int(std::lround(dst.x)), int(std::lround(dst.y)), tw, th};
      // An unscaled copy on whole pixels touches exactly this rectangle and needs no margin.
      op.bounds = op.rect;
    } else {
      op.kind = Op::Kind::CopyF;
    }
  } else {
    op.kind = Op::Kind::CopyEx;
    // SDL turns clockwise for positive angles, the engine counterclockwise.
    op.degrees = -degrees;
    op.flip = flip;
    // The turned rectangle's box.
    const float rad = degrees * 3.14159265358979f / 180.0f;
    // A 100 by 20 rectangle turned by 90 degrees needs a box of 20 by 100; at angles in between,
    // both sides add to each extent.
    const float bw = w * std::fabs(std::cos(rad)) + h * std::fabs(std::sin(rad));
    const float bh = w * std::fabs(std::sin(rad)) + h * std::fabs(std::cos(rad));
    const float cx = dst.x + w * 0.5f, cy = dst.y + h * 0.5f;
    op.bounds = Around(cx - bw * 0.5f - 1, cy - bh * 0.5f - 1, cx + bw * 0.5f + 1, cy + bh * 0.5f + 1);
  }
  Push(op);
}

void SdlRenderer::DrawShape(Shape shape, float radius, Vec2 c, Vec2 s, float degrees, Color col) {
  // Plain rectangles, and rounded ones whose radius is under half a pixel, go on to the fills
  // below and need no texture.
  if (shape != Shape::Rect && !(shape == Shape::RoundedRect && radius < 0.5f)) {
    // Drawn at its final pixel size, so edges stay crisp and the copy is unscaled.
    const int w = int(std::lround(std::fabs(s.x))), h = int(std::lround(std::fabs(s.y)));
    // A shape that rounds to no pixels in either direction is not drawn, and no texture is asked
    // for.
    if (w < 1 || h < 1) return;
    DrawTexture(textures_->ShapeTexture(shape, w, h, int(std::lround(radius)), col), c,
                {float(s.x < 0 ? -w : w), float(s.y < 0 ? -h : h)}, degrees);
    return;
  }
  Op op;
  op.r = Byte(col.r), op.g = Byte(col.g), op.b = Byte(col.b), op.a = Byte(col.a);
  // The software renderer blends even opaque fills, at three times the cost.
  op.blend = op.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  const float w = std::fabs(s.x), h = std::fabs(s.y);
  if (degrees == 0.0f) {
    // Edges snapped to whole pixels: crisp, and the software fill stays on its fast path.
    const int x0 = int(std::lround(c.x - w * 0.5f)), x1 = int(std::lround(c.x + w * 0.5f));
    const float top = static_cast<float>(frameH_) - c.y;
    const int y0 = int(std::lround(top - h * 0.5f)), y1 = int(std::lround(top + h * 0.5f));
    op.kind = Op::Kind::Fill;
    op.rect = op.bounds = {x0, y0, x1 - x0, y1 - y0};
    Push(op);
    return;
  }
  op.kind = Op::Kind::Geometry;
  const float rad = degrees * 3.14159265358979f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
  const float lx[4] = {-w * 0.5f, w * 0.5f, w * 0.5f, -w * 0.5f}, ly[4] = {-h * 0.5f, -h * 0.5f, h * 0.5f, h * 0.5f};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < 4; ++i) {
    op.vx[i] = c.x + lx[i] * cs - ly[i] * sn;
    // The corner is turned with y pointing up and only then measured from the top; the other way
    // round it would turn in the wrong direction.
    op.vy[i] = static_cast<float>(frameH_) - (c.y + lx[i] * sn + ly[i] * cs);
    x0 = std::min(x0, op.vx[i]), x1 = std::max(x1, op.vx[i]), y0 = std::min(y0, op.vy[i]), y1 = std::max(y1, op.vy[i]);
  }
  op.bounds = Around(x0, y0, x1, y1);
  Push(op);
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
      // The background is keyed by its camera, so a changed colour is matched with that camera's
      // clear of the last frame.
      drawing_ = cam;
      DrawClear(cam->backgroundColor());
    }
    const Vec3 cp = cam->transform().position();
    const float ppu = float(frameH_) / (2.0f * cam->orthographicSize());
    items.clear();
    for (auto& up : rt.Objects()) {
      GameObject& o = *up;
      if (o.destroyed() || !cam->Sees(o.layer()) || !o.activeInHierarchy()) continue;
      const float z = o.transform().position().z, dz = z - cp.z;
      // Distances are measured along z from the camera, and both planes themselves still count as
      // visible.
      if (dz < cam->nearClipPlane() || dz > cam->farClipPlane()) continue;
      for (auto* s : o.GetComponents<SpriteRenderer>())
        if (s->enabled()) items.push_back({z, s->sortingOrder(), s, nullptr});
      for (auto* t : o.GetComponents<TextMesh>())
        if (t->enabled() && !t->text().empty()) items.push_back({z, t->sortingOrder(), nullptr, t});
    }
    // Far objects go first and nearer ones cover them, as the camera looks along +z. At equal z
    // the lower sorting order goes first, and the stable sort leaves remaining ties in the order
    // they were collected.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.z != b.z) return a.z > b.z;
      return a.order < b.order;
    });
    for (const Item& it : items) {
      Transform& tr = it.sprite ? it.sprite->transform() : it.text->transform();
      const Vec3 sp = cam->WorldToScreenPoint(tr.position());
      const Vec3 ls = tr.lossyScale();
      const float deg = tr.eulerAngles().z;
      // The component is the key, so its draw is found again next frame even when it has moved or
      // its place in the list has changed.
      drawing_ = it.sprite ? static_cast<const void*>(it.sprite) : it.text;
      if (it.sprite) {
        SpriteRenderer& s = *it.sprite;
        const Color col = s.color();
        if (col.a <= 0) continue;
        const Vec2 raster = s.size() * ppu;
        const Vec2 px{raster.x * ls.x, raster.y * ls.y};
        // Half the diagonal is the furthest any corner gets from the centre at any angle, so this
        // test cannot drop a turned sprite that still reaches into the frame.
        const float half = 0.5f * std::sqrt(px.x * px.x + px.y * px.y);
        if (sp.x + half < 0 || sp.x - half > static_cast<float>(frameW_) || sp.y + half < 0 ||
            sp.y - half > static_cast<float>(frameH_))
          continue;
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
        // Glyphs are rasterised at a whole pixel size and k makes up the rest: 20.4 wanted pixels
        // are rasterised at 20 and drawn 1.02 times as large.
        const float k = t.characterSize() * ppu / float(rasterPx);
        const Vec2 size{static_cast<float>(tex.width) * k * ls.x, static_cast<float>(tex.height) * k * ls.y};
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
  // Elements are drawn in the order Layout returns them, later ones over earlier ones.
  for (const UIElement& e : UI::Layout(rt)) DrawUIElement(e);
}

void SdlRenderer::DrawUIElement(const UIElement& e) {
  const auto graphics = e.object->GetComponents<UIGraphic>();
  if (graphics.empty() || e.groupAlpha <= 0) return;
  const float cs = e.canvas->scaleFactor();
  const float sx = e.toScreen.ScaleX(), sy = e.toScreen.ScaleY();
  // A negative determinant means the transform mirrors. The mirroring is given to the width alone,
  // where DrawTexture turns the sign into a horizontal flip.
  const float flipX = e.toScreen.Determinant() < 0 ? -1.0f : 1.0f;
  const float deg = e.toScreen.RotationDegrees();
  const Rect& r = e.localRect;
  for (UIGraphic* g : graphics) {
    if (!g->enabled()) continue;
    drawing_ = g;
    Color col = g->color();
    // The group's alpha multiplies the graphic's own: 0.5 in a group at 0.5 is drawn at 0.25.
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
      const int rasterPx = int(std::lround(static_cast<float>(txt->fontSize()) * cs));
      if (rasterPx < 1 || txt->text().empty()) continue;
      const auto tex = textures_->OwnedText(*txt, txt->text(), rasterPx, int(txt->alignment()) % 3, col);
      // Brings the raster back to the rectangle's units. Font size 20 at canvas scale 1.5 is
      // rasterised at 30, so a texture 90 wide counts as 60 units. If the element's scale is 1.5
      // too, it is drawn 90 pixels wide again, unscaled.
      const float k = float(txt->fontSize()) / float(rasterPx);
      const float tw = static_cast<float>(tex.width) * k, th = static_cast<float>(tex.height) * k;
      // The anchor's fraction shares out the room left over: text 60 wide in a rectangle of 200 at
      // fraction 0.5 starts 70 units in. Text wider than its rectangle makes the room negative and
      // hangs over.
      const float x0 = r.x + (r.width - tw) * AnchorX(txt->alignment());
      const float y0 = r.y + (r.height - th) * AnchorY(txt->alignment());
      const Vec2 c = e.toScreen.Apply({x0 + tw * 0.5f, y0 + th * 0.5f});
      DrawTexture(tex.texture, c, {tw * sx * flipX, th * sy}, deg);
      ++stats_.uiGraphics;
    }
  }
}

void SdlRenderer::DrawLabels(Runtime& rt) {
  // Only the address is used, as a key no component can share. Labels are then told apart by part
  // number, so one added in front shifts those after it, and they are compared with their
  // predecessors.
  static const char labels = 0;  // what draws them all, in their order
  drawing_ = &labels;
  for (const auto& l : GUI::TakeLabels(rt)) {
    // Skipped labels record nothing and so take no part number.
    if (l.text.empty() || l.style.fontSize < 1 || l.style.textColor.a <= 0) continue;
    const auto tex = textures_->LooseText(l.text, l.style.fontSize, int(l.style.alignment) % 3, l.style.textColor);
    const float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
    const float x0 = l.rect.x + (l.rect.width - tw) * AnchorX(l.style.alignment);
    const float y0 = l.rect.y + (l.rect.height - th) * AnchorY(l.style.alignment);
    DrawTexture(tex.texture, {x0 + tw * 0.5f, y0 + th * 0.5f}, {tw, th}, 0);
  }
}

// ---------------------------------------------------------------- read back

SDL_Surface* SdlRenderer::ReadFrame() {
  // Renders first if the target holds no frame. The surface returned is a copy that the caller has
  // to free; a failed conversion gives null, which the callers check for.
  if (!hasFrame_) Render(*rt_);
  if (!window_) return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
  // Straight into the window, the frame shown stays readable only where presents keep it.
  if (!frameTex_ && !backKept_) Fail("this window keeps no readable frame");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, frameW_, frameH_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) Fail("cannot create a surface");
  if (frameTex_) SDL_SetRenderTarget(renderer_, frameTex_);
  const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
  // Put back before the result is looked at, so a failed read does not leave later drawing aimed
  // at the texture.
  if (frameTex_) SDL_SetRenderTarget(renderer_, nullptr);
  if (rc != 0) {
    SDL_FreeSurface(s);
    Fail("cannot read the frame");
  }
  return s;
}

// Encodes the whole picture in memory before the path is touched, so a failed encoding leaves an
// existing screenshot as it was.
void SdlRenderer::SaveScreenshot(const std::string& path) {
  if (!hasFrame_) Render(*rt_);
  // Off-screen the frame itself is written, without a copy of it (a frame's worth of
  // memory and time at start-up, when the first screenshot is taken).
  SDL_Surface* s = window_ ? ReadFrame() : surface_;
  if (!s) Fail("cannot read the frame");
  // Opaque output: the frame's alpha channel carries nothing worth keeping.
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(s, &mode);
  // Off-screen this is the live frame surface, so its blend mode is remembered above and put back
  // after encoding.
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch, in bytes, since a surface row may be padded beyond its width.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
    for (int x = 0; x < s->w; ++x) row[x] |= 0xff000000u;
  }
  std::string png;
  std::string failed;
  // The failure is held back until the surface has been freed or restored, then thrown again with
  // the path in its message.
  try {
    png = EncodePng(s);
  } catch (const PlatformError& e) {
    failed = e.what();
  }
  // Only the copy from ReadFrame is freed; surface_ still belongs to the renderer.
  if (s != surface_)
    SDL_FreeSurface(s);
  else
    SDL_SetSurfaceBlendMode(s, mode);
  if (!failed.empty()) throw PlatformError("cannot write screenshot " + Log::Path(path) + ": " + failed);
  WritePng(path, png);
}

std::shared_ptr<Sprite> SdlRenderer::CaptureFrame() {
  SDL_Surface* s = ReadFrame();
  if (!s) Fail("cannot read the frame");
  std::vector<uint32_t> px(size_t(s->w) * size_t(s->h));
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
    // The shift pushes the old alpha out at the top and makes room for full alpha at the bottom:
    // 0x80112233 becomes 0x112233ff.
    for (int x = 0; x < s->w; ++x) px[size_t(y) * size_t(s->w) + size_t(x)] = (row[x] << 8) | 0xffu;  // ARGB to RGBA, opaque
  }
  auto out = std::make_shared<Sprite>(s->w, s->h, std::move(px), "frame");
  SDL_FreeSurface(s);
  return out;
}

// Takes x and y from the bottom left and gives nothing outside the frame. Each call reads back the
// whole frame, which makes it costly for many pixels.
std::optional<Color> SdlRenderer::PixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= frameW_ || y >= frameH_) return std::nullopt;
  SDL_Surface* s = ReadFrame();
  if (!s) return std::nullopt;
  // Surface rows start at the top, so in a frame 600 high y 0 is row 599.
  const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                      size_t(frameH_ - 1 - y) * size_t(s->pitch));
  const uint32_t p = row[x];
  SDL_FreeSurface(s);
  return Color(((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f, 1.0f);
}

}  // namespace eng
