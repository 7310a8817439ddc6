#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/render/Shape.h"
#include "engine/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

// Textures a renderer keeps between frames: anti-aliased shapes at pixel resolution,
// uploaded sprites and rasterised text. Entries not used for a while, or whose owner is
// gone, are dropped by Sweep(). All of them belong to one SDL_Renderer.
class SdlTextures {
 public:
  struct Text {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels
  };

  explicit SdlTextures(SDL_Renderer* r) : r_(r) {}
  ~SdlTextures() { Clear(); }
  SdlTextures(const SdlTextures&) = delete;
  SdlTextures& operator=(const SdlTextures&) = delete;

  // White coverage of a rounded rectangle or an ellipse, to be tinted.
  SDL_Texture* ShapeTexture(Shape shape, int width, int height, int radius);
  SDL_Texture* SpriteTexture(const std::shared_ptr<const Sprite>& sprite);
  // White text for `owner` (a component), rendered again only when the text, the pixel
  // size or the line alignment (0 left, 1 centre, 2 right) changes.
  Text OwnedText(const Object& owner, const std::string& text, int pixelSize, int lineAlign);
  // Text without an owner (immediate labels), kept while it is asked for every frame.
  Text LooseText(const std::string& text, int pixelSize, int lineAlign);

  void NextFrame() { ++frame_; }
  void Sweep();
  void Clear();
  // How many times text has been rasterised since this cache was made.
  uint64_t textRasterCount() const { return rasterCount_; }

 private:
  Text Rasterize(const std::string& text, int pixelSize, int lineAlign);

  SDL_Renderer* r_;
  uint64_t frame_ = 0;
  uint64_t rasterCount_ = 0;
  struct ShapeEntry {
    SDL_Texture* tex;
    uint64_t used;
  };
  std::map<std::tuple<int, int, int, int>, ShapeEntry> shapes_;
  struct SpriteEntry {
    std::weak_ptr<const Sprite> sprite;
    SDL_Texture* tex;
    uint64_t used;
  };
  std::unordered_map<uint64_t, SpriteEntry> sprites_;
  struct TextEntry {
    std::shared_ptr<LifeToken> token;
    std::string text;
    int px, align;
    Text t;
    uint64_t used;
  };
  std::unordered_map<const Object*, TextEntry> owned_;
  std::map<std::tuple<std::string, int, int>, std::pair<Text, uint64_t>> loose_;
};

}  // namespace eng
