#pragma once
#include <memory>
#include <optional>
#include <string>

#include <SDL_rect.h>

#include "engine/core/Types.h"
#include "engine/render/PixelDensity.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shape.h"
#include "engine/render/Sprite.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class Runtime;
class SdlTextures;
struct UIElement;

// The SDL2 renderer. A frame: every enabled camera in depth order (clear, then its
// sprites and world texts far to near), then every canvas, then this frame's immediate
// labels. Off-screen the frame is drawn into a surface of the runtime's screen size; a
// window draws straight into itself, or, when asked for a readable frame that its back
// buffer does not keep, into a frame texture it then shows.
//
// Where the target keeps the last frame (the surface, the frame texture, a window whose
// present leaves the frame shown in its back buffer), a frame is first listed, compared
// with the last one, and only the changed rectangles are drawn again: the old and new
// bounds of whatever was added, removed, changed or reordered, every draw that touches
// them clipped to them, in the same order. When they cover much of the screen the whole
// frame is drawn.
class SdlRenderer : public Renderer {
 public:
  struct WindowOptions {
    std::string title = "Tessora";
    bool vsync = true;
    bool forceSoftware = false;
    // Drawable pixels per unit of the runtime's screen size: 0 takes the desktop's own
    // density (1 where it reports none, as X11 does); 2 opens a window of twice the
    // pixels where the desktop does not scale windows itself.
    float scale = 0;
    // Frames stay readable for screenshots. Where a present keeps the frame shown in the
    // back buffer (checked once, when the window is made), the window draws straight into
    // itself, changed rectangles only, and reads the frame from there; elsewhere true
    // draws into a frame texture then shown (a full-screen copy a frame), and false
    // straight into the window, whole frames, none readable.
    bool readableFrame = false;
  };
  struct Stats {
    int sprites = 0;  // drawn in the last frame
    int texts = 0;
    int uiGraphics = 0;
    bool wholeFrame = true;  // else only changed rectangles were drawn
    long long pixelsDrawn = 0;  // the area drawn again
  };

  // A resizable window of the runtime's screen size (shrunk to fit the display, keeping
  // its aspect), with an accelerated renderer with vsync when there is one and the
  // software renderer otherwise. Sets the runtime's screen to the window's drawable size;
  // the host keeps it up to date on resize events (OutputSize()). Throws PlatformError.
  static std::unique_ptr<SdlRenderer> CreateWindowed(Runtime& rt, const WindowOptions& options);
  static std::unique_ptr<SdlRenderer> CreateWindowed(Runtime& rt) { return CreateWindowed(rt, WindowOptions{}); }
  // The software renderer on a surface of the runtime's screen size, remade when the
  // screen size changes. Needs no display.
  static std::unique_ptr<SdlRenderer> CreateOffscreen(Runtime& rt);

  ~SdlRenderer() override;
  void Render(Runtime& rt) override;

  // Writes the last frame as PNG (drawing one first if none has been drawn). Throws
  // PlatformError when the file cannot be written.
  void SaveScreenshot(const std::string& path);
  // The last frame's colour at a screen pixel (origin bottom left).
  std::optional<Color> PixelAt(int x, int y);
  // The last frame as an image (rows from the top, opaque).
  std::shared_ptr<Sprite> CaptureFrame();

  bool windowed() const { return window_ != nullptr; }
  bool accelerated() const { return accelerated_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  // The window's drawable size in pixels (the frame size off-screen).
  void OutputSize(int& w, int& h) const;
  // The window's units against its drawable pixels (1:1 off-screen).
  PixelDensity density() const;
  const Stats& stats() const { return stats_; }
  uint64_t textRasterCount() const;
  // The next frame is drawn whole (the target's contents were lost).
  void Invalidate() { hasFrame_ = false; }

 private:
  explicit SdlRenderer(Runtime& rt);
  void MakeOffscreenTarget(int w, int h);
  void MakeWindowTarget(int w, int h);
  void ResetTextures();
  void DrawWorld(Runtime& rt);
  void DrawUI(Runtime& rt);
  void DrawLabels(Runtime& rt);
  // Centre in screen pixels (origin bottom left), size in pixels (negative flips),
  // counter-clockwise turn in degrees.
  void DrawTexture(SDL_Texture* t, Vec2 center, Vec2 size, float degrees);
  void DrawClear(Color c);
  // Radius in pixels.
  void DrawShape(Shape shape, float radius, Vec2 center, Vec2 size, float degrees, Color c);
  void DrawUIElement(const UIElement& e);
  SDL_Surface* ReadFrame();
  bool BackBufferKept();
  // One draw of a frame, as listed before it is drawn.
  struct Op {
    enum class Kind : uint8_t { Clear, Fill, Copy, CopyF, CopyEx, Geometry } kind = Kind::Clear;
    const void* key = nullptr;  // what draws it, for matching with the last frame
    int part = 0;
    SDL_Texture* texture = nullptr;
    uint64_t serial = 0;  // the texture's content, as the pointer may be reused
    uint8_t r = 0, g = 0, b = 0, a = 0;  // fill colour or texture modulation
    int blend = 0;
    SDL_Rect rect{};
    SDL_FRect frect{};
    float degrees = 0;
    int flip = 0;
    float vx[4]{}, vy[4]{};
    SDL_Rect bounds{};  // every pixel it may touch
    bool SameDraw(const Op& o) const;
  };
  void Push(Op op);
  void Execute(const Op& op, const SDL_Rect* clip);
  // The rectangles to draw again, or empty for the whole frame.
  std::vector<SDL_Rect> Changed() const;

  Runtime* rt_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;   // off-screen: the frame itself
  SDL_Texture* frameTex_ = nullptr;  // window: the frame, copied to the window
  std::unique_ptr<SdlTextures> textures_;
  uint64_t rasterBase_ = 0;
  int frameW_ = 0, frameH_ = 0;
  bool accelerated_ = false;
  bool readableFrame_ = false;
  bool hasFrame_ = false;
  bool backKept_ = false;  // the window's back buffer keeps the frame last shown
  const void* drawing_ = nullptr;  // the key of the draws being listed
  std::vector<Op> ops_, lastOps_;
  Stats stats_;
};

}  // namespace eng
