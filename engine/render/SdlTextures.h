#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/render/Shape.h"
#include "engine/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

// Textures a renderer keeps between frames: anti-aliased shapes at pixel resolution,
// uploaded sprites and rasterised text, each returned ready to draw in a tint.
//
// A GPU renderer tints white textures for free (colour and alpha modulation). SDL's
// software renderer takes a path three to four times slower for any modulated copy, so
// there the tint is baked into a copy of the texture, made again only when the tint
// changes; the text itself is rasterised again only when its text or pixel size changes.
// Entries not used for a while, or whose owner is gone, are dropped by Sweep(). All
// textures belong to one SDL_Renderer.
class SdlTextures {
 public:
  struct Text {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels
  };

  SdlTextures(SDL_Renderer* r, bool bakeTints) : r_(r), bake_(bakeTints) {}
  ~SdlTextures() { Clear(); }
  SdlTextures(const SdlTextures&) = delete;
  SdlTextures& operator=(const SdlTextures&) = delete;

  // A rounded rectangle or an ellipse filling width × height pixels.
  SDL_Texture* ShapeTexture(Shape shape, int width, int height, int radius, Color tint);
  SDL_Texture* SpriteTexture(const std::shared_ptr<const Sprite>& sprite, Color tint);
  // Text of `owner` (a component); lineAlign 0 left, 1 centre, 2 right.
  Text OwnedText(const Object& owner, const std::string& text, int pixelSize, int lineAlign, Color tint);
  // Text without an owner (immediate labels), kept while it is asked for every frame.
  Text LooseText(const std::string& text, int pixelSize, int lineAlign, Color tint);

  void NextFrame() { ++frame_; }
  void Sweep();
  void Clear();
  // How many times text has been rasterised since this cache was made.
  uint64_t textRasterCount() const { return rasterCount_; }

  // A source image (ARGB8888 pixels) and its drawable textures.
  struct Source {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    SDL_Texture* white = nullptr;  // modulated when not baking
    std::map<uint32_t, std::pair<SDL_Texture*, uint64_t>> tinted;  // baked, by RGBA8
  };

 private:
  SDL_Texture* Ready(Source& s, Color tint);
  void Release(Source& s);
  void Rasterize(Source& out, const std::string& text, int pixelSize, int lineAlign);

  SDL_Renderer* r_;
  bool bake_;
  uint64_t frame_ = 0;
  uint64_t rasterCount_ = 0;
  struct ShapeEntry {
    Source src;
    uint64_t used;
  };
  std::map<std::tuple<int, int, int, int>, ShapeEntry> shapes_;
  struct SpriteEntry {
    std::weak_ptr<const Sprite> sprite;
    Source src;
    uint64_t used;
  };
  std::unordered_map<uint64_t, SpriteEntry> sprites_;
  struct TextEntry {
    std::shared_ptr<LifeToken> token;
    std::string text;
    int px, align;
    Source src;
    uint64_t used;
  };
  std::unordered_map<const Object*, TextEntry> owned_;
  std::map<std::tuple<std::string, int, int>, std::pair<Source, uint64_t>> loose_;
};

}  // namespace eng
